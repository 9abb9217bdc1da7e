-- The sample project, on a blank project database.

INSERT INTO Project (ProjectID, ProjectName, Description, ProcessCounter, StepCounter)
VALUES (1, 'Sample Project', 'A small project to try the editors on.', 1, 1);

-- Every process begins with the step "START" (order 0).
INSERT INTO ProjectStep (StepID, StepName) VALUES (1, 'START');

INSERT INTO TblCommentLibrary (CommentTypeID, Description, "Default") VALUES
    (1, 'General', 1),
    (2, 'Safety', 0),
    (3, 'Environmental', 0),
    (4, 'Quality', 0);

INSERT INTO TblUOMSet (UOMSetID, UOMSetName, ReadOnly) VALUES
    (1, 'SI', 1),
    (2, 'Metric', 0),
    (3, 'English', 0);

INSERT INTO "PREFER-UnitsOfMeasureSet" (InputUOMSetID, OutputUOMSetID) VALUES (2, 1);

-- Type 1 is "START": the START operation of the step template has this type.
INSERT INTO OperationsLibrary (OperationTypeID, OperationTypeName, OperationDefaultLabel) VALUES
    (1, 'START', 'Start'),
    (2, 'Charge', 'Charge'),
    (3, 'Heat', 'Heat'),
    (4, 'Cool', 'Cool'),
    (5, 'React', 'React'),
    (6, 'Transfer', 'Transfer'),
    (7, 'Filter', 'Filter'),
    (8, 'Dry', 'Dry'),
    (9, 'Distill', 'Distill');
