-- The equipment database: the plant's equipment units, the lists (categories) they are offered
-- in, and the plants (facilities) each project may use.

CREATE TABLE StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, Sql TEXT NOT NULL, BaseTable TEXT);

CREATE TABLE EquipmentActual (
    ActualEquipID INTEGER PRIMARY KEY AUTOINCREMENT,
    KZTag TEXT,
    EquipClassID INTEGER,
    ClassName TEXT,
    EquipmentType TEXT,
    "Detail-ID" INTEGER,
    CompanyEquipName TEXT,
    Site TEXT,
    Plant TEXT,
    Area TEXT,
    Building TEXT,
    OperatingCost REAL,
    OpCostUOM TEXT
);

-- Which units a list offers ("TransferList": the units a unit procedure may run on); a unit
-- may be in several lists. Category names compare ignoring case.
CREATE TABLE EquipmentCategory (
    Category TEXT NOT NULL COLLATE NOCASE,
    ActualEquipID INTEGER NOT NULL,
    PRIMARY KEY (Category, ActualEquipID)
);

CREATE TABLE "Plant-To-Project" (
    PlantID INTEGER,
    ProjectID INTEGER,
    PlantName TEXT
);
CREATE INDEX "Plant-To-Project_PlantID" ON "Plant-To-Project" (PlantID);

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryEquipmentForCategory',
'SELECT EquipmentActual.KZTag, EquipmentActual.ActualEquipID
FROM EquipmentActual JOIN EquipmentCategory
     ON EquipmentCategory.ActualEquipID = EquipmentActual.ActualEquipID
WHERE EquipmentCategory.Category = :Category
ORDER BY EquipmentActual.KZTag COLLATE NOCASE, EquipmentActual.ActualEquipID', NULL);
