-- The project database: the project, its processes and steps, the links between them, the
-- comment types and process comments, the operations library and the unit-of-measure sets.
-- A project database holds one project; its first [Project] row is the one the editors use.

CREATE TABLE StoredQuery (Name TEXT PRIMARY KEY COLLATE NOCASE, Sql TEXT NOT NULL, BaseTable TEXT);

CREATE TABLE Project (
    ProjectID INTEGER PRIMARY KEY AUTOINCREMENT,
    ProjectName TEXT,
    Description TEXT,
    ProcessCounter INTEGER DEFAULT 1,
    StepCounter INTEGER DEFAULT 1
);

CREATE TABLE Process (
    ProcessID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    FinalProductMaterialID INTEGER,
    KeyRawMaterialID INTEGER,
    ProcessName TEXT,
    ProcessVersionName TEXT,
    OutputUOMSetID INTEGER,
    StartDateTime REAL
);

CREATE TABLE "Process-To-Project" (
    ProjectID INTEGER,
    ProcessID INTEGER,
    ProcessName TEXT,
    ProcessVersionName TEXT
);
CREATE INDEX "Process-To-Project_ProcessID" ON "Process-To-Project" (ProcessID);

-- The project's steps; each step's own data lives in its file STEP_<StepID>.WC.
CREATE TABLE ProjectStep (
    StepID INTEGER PRIMARY KEY AUTOINCREMENT,
    StepName TEXT
);

-- One row per link of a step to a process. The names are copies, kept in step with the
-- process and the step; StepOrder is the step's position in the process (the step "START"
-- is 0), null until the order has been set.
CREATE TABLE "Step-To-Process" (
    ProcessID INTEGER,
    ProcessName TEXT,
    ProcessVersionName TEXT,
    StepID INTEGER,
    StepName TEXT,
    StepVersionName TEXT,
    StepOrder INTEGER
);
CREATE INDEX "Step-To-Process_ProcessID" ON "Step-To-Process" (ProcessID, StepOrder);
CREATE INDEX "Step-To-Process_StepID" ON "Step-To-Process" (StepID);

CREATE TABLE TblCommentLibrary (
    CommentTypeID INTEGER PRIMARY KEY AUTOINCREMENT,
    Description TEXT,
    "Default" INTEGER DEFAULT 0
);

-- One comment per process and comment type; CommentRTF is stored compressed.
CREATE TABLE TblProcessCommentData (
    ProcessID INTEGER NOT NULL,
    CommentTypeID INTEGER NOT NULL,
    CommentRTF TEXT,
    CommentText TEXT,
    PRIMARY KEY (ProcessID, CommentTypeID)
);

-- Operation types; every step's START operation has the type named "START".
CREATE TABLE OperationsLibrary (
    OperationTypeID INTEGER PRIMARY KEY AUTOINCREMENT,
    OperationTypeName TEXT,
    OperationDefaultLabel TEXT
);

CREATE TABLE TblUOMSet (
    UOMSetID INTEGER PRIMARY KEY AUTOINCREMENT,
    UOMSetName TEXT,
    ReadOnly INTEGER DEFAULT 0
);

-- The project's preferred sets: the first row holds them.
CREATE TABLE "PREFER-UnitsOfMeasureSet" (
    InputUOMSetID INTEGER,
    OutputUOMSetID INTEGER
);

-- Every step-process link, the links of one step next to each other. ProjectID is the project
-- of the link's process (null for a process without a project entry).
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryStepInProject',
'SELECT StepID, StepName, ProcessID, ProcessName, ProcessVersionName,
       (SELECT "Process-To-Project".ProjectID FROM "Process-To-Project"
        WHERE "Process-To-Project".ProcessID = "Step-To-Process".ProcessID
        ORDER BY "Process-To-Project".rowid LIMIT 1) AS ProjectID
FROM "Step-To-Process"
ORDER BY StepID, "Step-To-Process".rowid', NULL);

INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryStepByStepAndProcessID',
'SELECT "Step-To-Process".rowid AS _rowid_, ProcessName, ProcessVersionName, StepName,
       StepVersionName, ProcessID, StepID, StepOrder
FROM "Step-To-Process"
WHERE StepID = :pStepID AND ProcessID = :pProcessID
ORDER BY "Step-To-Process".rowid', 'Step-To-Process');

-- lStepID -1 selects every link of the project.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryStepToProcessForStepID',
'SELECT "Step-To-Process".rowid AS _rowid_, ProcessID, ProcessName, ProcessVersionName, StepID,
       StepName, StepVersionName, StepOrder
FROM "Step-To-Process"
WHERE StepID = :lStepID OR :lStepID = -1
ORDER BY "Step-To-Process".rowid', 'Step-To-Process');

-- The order update walks these rows: a link whose order is not set yet comes after all others.
INSERT INTO StoredQuery (Name, Sql, BaseTable) VALUES ('QryStepInProcessVersion',
'SELECT "Step-To-Process".rowid AS _rowid_, StepOrder, StepID, StepName, StepVersionName
FROM "Step-To-Process"
WHERE ProcessID = :pProcessID
ORDER BY StepOrder IS NULL, StepOrder, "Step-To-Process".rowid', 'Step-To-Process');
