-- The blank step database. A new step's file STEP_<StepID>.WC starts as a copy of it: the step
-- appends its one [Step] row and links itself to the unit procedure "START".

CREATE TABLE StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, Sql TEXT NOT NULL, BaseTable TEXT);

-- The step's own record: one row, appended when the step is created.
CREATE TABLE Step (
    BatchSize REAL,
    CleaningFlag INTEGER,
    Description TEXT,
    II2ProductFactor REAL,
    II3Productfactor REAL,
    InputIntermediate2ID INTEGER,
    InputIntermediate3ID INTEGER,
    KeyInputIntermediateID INTEGER,
    KeyOutputIntermediateID INTEGER,
    OI2ProductFactor REAL,
    OI3Productfactor REAL,
    OutputIntermediate2ID INTEGER,
    OutputIntermediate3ID INTEGER,
    PlantID INTEGER,
    PotentialBatchSize REAL,
    ProductFactor REAL,
    ReadDataTime REAL,
    ScaleFactor REAL,
    SimulationTime REAL,
    StepID INTEGER,
    StepName TEXT,
    StepVersionName TEXT,
    VisioDocument TEXT,
    AverageBatchTime REAL,
    AverageCycleTime REAL,
    BatchSizeBase TEXT,
    CampaignTime REAL,
    ProductYield REAL,
    ReactionText TEXT,
    BatchSizeMW REAL,
    StartDateTime REAL,
    InputUOMSetID INTEGER,
    OperatingInstructionsTemplateName TEXT,
    OperatingInstructionsTemplatePath TEXT,
    OutputUOMSetID INTEGER,
    OriginalBatchSize REAL,
    MinimumBatchSize REAL,
    ExcludeGasPhase INTEGER,
    ExcludeGasPhaseFromKeyOutput INTEGER,
    ActivityCoefficientModel INTEGER
);

CREATE TABLE UnitProcedure (
    UnitProcedureID INTEGER PRIMARY KEY AUTOINCREMENT,
    UnitProcedureName TEXT,
    PrimaryEquipmentID INTEGER
);

CREATE TABLE "UnitProcedure-To-Step" (
    StepID INTEGER,
    UnitProcedureID INTEGER
);

-- OperationTypeID refers to [OperationsLibrary] of the project database.
CREATE TABLE Operation (
    OperationID INTEGER PRIMARY KEY AUTOINCREMENT,
    OperationTypeID INTEGER,
    ModelTypeID INTEGER,
    VantrelLabel TEXT,
    RecipeText TEXT,
    UserComments TEXT,
    SafetyNote TEXT,
    OperationSequenceNumber INTEGER,
    UnitProcedureSequenceNumber INTEGER
);

CREATE TABLE "Operation-To-UnitProcedure" (
    StepID INTEGER,
    UnitProcedureID INTEGER,
    OperationID INTEGER
);

-- The step's two cells, in row order: the first row holds cell 1, the second cell 2.
CREATE TABLE CellType (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CellID INTEGER,
    CellPhase TEXT
);

-- The kinds of operation fields. RefersTo tells what a field's LongValue identifies: 'Cell'
-- (a material of type Cell), 'Material' (any other material) or null (a plain number).
CREATE TABLE TblFieldType (
    FieldTypeID INTEGER PRIMARY KEY AUTOINCREMENT,
    FieldTypeName TEXT,
    RefersTo TEXT
);

-- The operations' field data, grouped by GroupID (one operation's data group).
CREATE TABLE TblFieldData (
    FieldID INTEGER PRIMARY KEY AUTOINCREMENT,
    OperationID INTEGER,
    GroupID INTEGER,
    SubGroupIndex INTEGER,
    FieldTypeID INTEGER,
    DoubleValue REAL,
    LongValue INTEGER,
    UOM TEXT,
    StringValue TEXT
);
CREATE INDEX TblFieldData_Group ON TblFieldData (GroupID, FieldTypeID);
CREATE INDEX TblFieldData_LongValue ON TblFieldData (LongValue);

-- The step's comments, one per comment type of the project's [TblCommentLibrary];
-- CommentRTF is stored compressed.
CREATE TABLE TblCommentData (
    CommentTypeID INTEGER NOT NULL UNIQUE,
    CommentRTF TEXT,
    CommentText TEXT
);

-- OPID -1 selects every operation of the step.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryOperationForOperationID',
'SELECT Operation.rowid AS _rowid_, OperationID, OperationTypeID, ModelTypeID, VantrelLabel,
       RecipeText, UserComments, SafetyNote, OperationSequenceNumber, UnitProcedureSequenceNumber
FROM Operation
WHERE OperationID = :OPID OR :OPID = -1
ORDER BY OperationID', 'Operation');

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryTblFieldDataForGroupIDAndFieldTypeID',
'SELECT TblFieldData.rowid AS _rowid_, FieldID, GroupID, SubGroupIndex, FieldTypeID, DoubleValue,
       LongValue, UOM, StringValue
FROM TblFieldData
WHERE GroupID = :PGroupID AND FieldTypeID = :PFieldTypeID
ORDER BY SubGroupIndex, FieldID', 'TblFieldData');

-- The fields whose value is the cell CellID.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryTblFieldDataForCellID',
'SELECT TblFieldData.rowid AS _rowid_, OperationID, FieldID, GroupID, SubGroupIndex, FieldTypeID,
       DoubleValue, LongValue, UOM, StringValue
FROM TblFieldData
WHERE LongValue = :CellID
  AND FieldTypeID IN (SELECT FieldTypeID FROM TblFieldType WHERE RefersTo = ''Cell'')
ORDER BY FieldID', 'TblFieldData');

-- The fields whose value is the material MatID; a cell is a material too.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryTblFieldDataForMaterialID',
'SELECT TblFieldData.rowid AS _rowid_, OperationID, FieldID, GroupID, SubGroupIndex, FieldTypeID,
       DoubleValue, LongValue, UOM, StringValue
FROM TblFieldData
WHERE LongValue = :MatID
  AND FieldTypeID IN (SELECT FieldTypeID FROM TblFieldType WHERE RefersTo IN (''Material'', ''Cell''))
ORDER BY FieldID', 'TblFieldData');

-- pCommentTypeID -1 selects every comment of the step.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryTblCommentDataForCommentTypeID',
'SELECT TblCommentData.rowid AS _rowid_, CommentTypeID, CommentRTF, CommentText
FROM TblCommentData
WHERE CommentTypeID = :pCommentTypeID OR :pCommentTypeID = -1
ORDER BY TblCommentData.rowid', 'TblCommentData');

-- What every new step starts with. The START operation has the operation type 1, which the
-- project's [OperationsLibrary] names "START"; its link to the START unit procedure gets no
-- StepID, since the template belongs to no step yet.
INSERT INTO UnitProcedure (UnitProcedureID, UnitProcedureName, PrimaryEquipmentID)
VALUES (1, 'START', NULL);
INSERT INTO Operation (OperationID, OperationTypeID, ModelTypeID, VantrelLabel,
                       OperationSequenceNumber, UnitProcedureSequenceNumber)
VALUES (1, 1, NULL, 'START', 0, 0);
INSERT INTO "Operation-To-UnitProcedure" (StepID, UnitProcedureID, OperationID) VALUES (NULL, 1, 1);
INSERT INTO CellType (ID, CellID, CellPhase) VALUES (1, NULL, 'Cell1'), (2, NULL, 'Cell2');
INSERT INTO TblFieldType (FieldTypeID, FieldTypeName, RefersTo)
VALUES (1, 'Cell', 'Cell'), (2, 'Material', 'Material');
