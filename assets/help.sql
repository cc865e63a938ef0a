-- Help texts: one row per topic key.
CREATE TABLE "Справка" (
  "FL"    TEXT PRIMARY KEY COLLATE NOCASE,
  "Текст" TEXT
);
