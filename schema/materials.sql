-- The materials database: every material's common data, its properties, and the composition of
-- the mixtures. [MaterialTypeID]: 1 pure component, 2 mixture, 3 cell, 4 utility,
-- 5 pseudocomponent. Materials from a data bank carry its name in [DataSource]
-- ("Thermova Pure Components", "Thermova Inorganics", "Thermova Solids"), and their bank
-- properties live in that bank's own property table.

CREATE TABLE StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, Sql TEXT NOT NULL, BaseTable TEXT);

-- Names compare ignoring case, as materials are looked up by name.
CREATE TABLE KZMaterial (
    Alias TEXT,
    AvailablePressure REAL,
    AvailablePressureUOM TEXT,
    AvailableTemperature REAL,
    AvailableTemperatureUOM TEXT,
    CASCode TEXT,
    Class TEXT,
    Comments TEXT,
    CompanyCode TEXT,
    Cost REAL,
    CostUOM TEXT,
    DataSource TEXT COLLATE NOCASE,
    Description TEXT,
    MaterialID INTEGER PRIMARY KEY AUTOINCREMENT,
    MaterialName TEXT COLLATE NOCASE,
    MaterialTypeID INTEGER,
    MSDSCode TEXT,
    PurchasingCode TEXT,
    SafetyNote TEXT,
    SAPCode TEXT,
    WhoEntered TEXT,
    RuntimeParamLookup TEXT
);
CREATE INDEX KZMaterial_MaterialName ON KZMaterial (MaterialName);

-- One row per material and property: a number with its unit, a text or an integer.
CREATE TABLE ActualMaterialProperty (
    MaterialID INTEGER NOT NULL,
    MaterialPropertyID INTEGER NOT NULL,
    DoubleValue REAL,
    ValueUOM TEXT,
    TextValue TEXT,
    IntegerValue INTEGER,
    PRIMARY KEY (MaterialID, MaterialPropertyID)
);

CREATE TABLE PureCompsAMP (
    MaterialID INTEGER NOT NULL,
    MaterialPropertyID INTEGER NOT NULL,
    DoubleValue REAL,
    ValueUOM TEXT,
    TextValue TEXT,
    IntegerValue INTEGER,
    PRIMARY KEY (MaterialID, MaterialPropertyID)
);

CREATE TABLE InorganicsAMP (
    MaterialID INTEGER NOT NULL,
    MaterialPropertyID INTEGER NOT NULL,
    DoubleValue REAL,
    ValueUOM TEXT,
    TextValue TEXT,
    IntegerValue INTEGER,
    PRIMARY KEY (MaterialID, MaterialPropertyID)
);

CREATE TABLE SolidsAMP (
    MaterialID INTEGER NOT NULL,
    MaterialPropertyID INTEGER NOT NULL,
    DoubleValue REAL,
    ValueUOM TEXT,
    TextValue TEXT,
    IntegerValue INTEGER,
    PRIMARY KEY (MaterialID, MaterialPropertyID)
);

-- The components of a mixture (MaterialID), each with its phase and amount.
CREATE TABLE MixtureComponent (
    MaterialID INTEGER NOT NULL,
    ComponentID INTEGER NOT NULL,
    Phase TEXT,
    Amount REAL,
    AmountUOM TEXT
);
CREATE INDEX MixtureComponent_MaterialID ON MixtureComponent (MaterialID);

-- pMaterialID -1 selects every material; the bank queries list the materials of one bank.
-- QryMaterialCommonSet is re-run for every material the service loads, so it is written as a
-- key range, which finds one material by its key instead of scanning the table.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryMaterialCommonSet',
'SELECT KZMaterial.rowid AS _rowid_, Alias, AvailablePressure, AvailablePressureUOM,
       AvailableTemperature, AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost,
       CostUOM, DataSource, Description, MaterialID, MaterialName, MaterialTypeID, MSDSCode,
       PurchasingCode, SafetyNote, SAPCode, WhoEntered, RuntimeParamLookup
FROM KZMaterial
WHERE MaterialID BETWEEN (CASE WHEN :pMaterialID = -1 THEN -9223372036854775807 ELSE :pMaterialID END)
                     AND (CASE WHEN :pMaterialID = -1 THEN 9223372036854775807 ELSE :pMaterialID END)
ORDER BY MaterialID', 'KZMaterial');

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('qryMaterialCommonPureComponent',
'SELECT KZMaterial.rowid AS _rowid_, Alias, AvailablePressure, AvailablePressureUOM,
       AvailableTemperature, AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost,
       CostUOM, DataSource, Description, MaterialID, MaterialName, MaterialTypeID, MSDSCode,
       PurchasingCode, SafetyNote, SAPCode, WhoEntered, RuntimeParamLookup
FROM KZMaterial
WHERE DataSource = ''Thermova Pure Components''
  AND (MaterialID = :pMaterialID OR :pMaterialID = -1)
ORDER BY MaterialID', 'KZMaterial');

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('qryMaterialCommonInorganic',
'SELECT KZMaterial.rowid AS _rowid_, Alias, AvailablePressure, AvailablePressureUOM,
       AvailableTemperature, AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost,
       CostUOM, DataSource, Description, MaterialID, MaterialName, MaterialTypeID, MSDSCode,
       PurchasingCode, SafetyNote, SAPCode, WhoEntered, RuntimeParamLookup
FROM KZMaterial
WHERE DataSource = ''Thermova Inorganics''
  AND (MaterialID = :pMaterialID OR :pMaterialID = -1)
ORDER BY MaterialID', 'KZMaterial');

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('qryMaterialCommonSolid',
'SELECT KZMaterial.rowid AS _rowid_, Alias, AvailablePressure, AvailablePressureUOM,
       AvailableTemperature, AvailableTemperatureUOM, CASCode, Class, Comments, CompanyCode, Cost,
       CostUOM, DataSource, Description, MaterialID, MaterialName, MaterialTypeID, MSDSCode,
       PurchasingCode, SafetyNote, SAPCode, WhoEntered, RuntimeParamLookup
FROM KZMaterial
WHERE DataSource = ''Thermova Solids''
  AND (MaterialID = :pMaterialID OR :pMaterialID = -1)
ORDER BY MaterialID', 'KZMaterial');

-- pMaterialID -1 selects the components of every mixture.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryMixtureForMixtureID',
'SELECT MixtureComponent.rowid AS _rowid_, MaterialID, ComponentID, Phase, Amount, AmountUOM
FROM MixtureComponent
WHERE MaterialID = :pMaterialID OR :pMaterialID = -1
ORDER BY MaterialID, MixtureComponent.rowid', 'MixtureComponent');
