#pragma once
// A test of windows: an open working database, a main frame of 15000 × 10500 twips that the
// windows stand in front of, and workbooks written into the test's own folder.

#include "platform/excel/workbook_files.h"
#include "platform/forms/form.h"
#include "support/fixtures.h"

#include <QWidget>

namespace support {

class WindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        forms::Registry::instance().UnloadAll();
        excel::setOutputFolder(dir.path());
        frame.resize(1000, 700);
        forms::Registry::instance().setMainFrame(&frame);
    }
    void TearDown() override
    {
        forms::Registry::instance().UnloadAll();
        forms::Registry::instance().setMainFrame(nullptr);
        excel::setOutputFolder(QString());
        DbTest::TearDown();
    }

    QWidget frame;
};

} // namespace support
