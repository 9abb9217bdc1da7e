-- The database of the sample's step "START" (StepID 1), on a copy of the blank step template:
-- every step of the project, the sentinel included, has its own step file.

INSERT INTO Step (StepID, StepName, StepVersionName, ScaleFactor, CleaningFlag, PlantID,
                  InputUOMSetID, OutputUOMSetID, BatchSizeBase, ExcludeGasPhase,
                  ExcludeGasPhaseFromKeyOutput)
VALUES (1, 'START', NULL, 1.0, 0, 1, 2, 1, 'PureComp', 0, 0);

INSERT INTO "UnitProcedure-To-Step" (StepID, UnitProcedureID) VALUES (1, 1);
UPDATE "Operation-To-UnitProcedure" SET StepID = 1 WHERE StepID IS NULL;
