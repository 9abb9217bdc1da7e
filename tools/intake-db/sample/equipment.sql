-- The sample plants and equipment, on a blank equipment database.

INSERT INTO "Plant-To-Project" (PlantID, ProjectID, PlantName) VALUES
    (1, 1, 'Generic Plant'),
    (2, 1, 'Pilot Plant'),
    (3, 1, 'Production Plant North');

INSERT INTO EquipmentActual (ActualEquipID, KZTag, EquipClassID, ClassName, EquipmentType,
                             "Detail-ID", CompanyEquipName, Site, Plant, Area, Building,
                             OperatingCost, OpCostUOM) VALUES
    (1, 'R-101', 1, 'Reactor', 'Stirred tank reactor, 2000 L', NULL, 'Reactor 1',
     'Main Site', 'Generic Plant', 'Synthesis', 'B1', 150, 'USD/h'),
    (2, 'R-102', 1, 'Reactor', 'Stirred tank reactor, 4000 L', NULL, 'Reactor 2',
     'Main Site', 'Generic Plant', 'Synthesis', 'B1', 220, 'USD/h'),
    (3, 'V-201', 2, 'Vessel', 'Receiver, 5000 L', NULL, 'Receiver 1',
     'Main Site', 'Generic Plant', 'Synthesis', 'B1', 40, 'USD/h'),
    (4, 'T-301', 2, 'Vessel', 'Storage tank, 20000 L', NULL, 'Solvent tank',
     'Main Site', 'Generic Plant', 'Tank farm', 'T1', 15, 'USD/h'),
    (5, 'F-401', 3, 'Filter', 'Nutsche filter', NULL, 'Filter 1',
     'Main Site', 'Generic Plant', 'Isolation', 'B2', 90, 'USD/h'),
    (6, 'D-501', 4, 'Dryer', 'Tray dryer', NULL, 'Dryer 1',
     'Main Site', 'Generic Plant', 'Isolation', 'B2', 75, 'USD/h'),
    (7, 'P-601', 5, 'Pump', 'Centrifugal pump', NULL, 'Transfer pump',
     'Main Site', 'Generic Plant', 'Synthesis', 'B1', 5, 'USD/h'),
    (8, 'E-701', 6, 'Heat exchanger', 'Shell and tube', NULL, 'Condenser 1',
     'Main Site', 'Generic Plant', 'Synthesis', 'B1', 10, 'USD/h'),
    (9, 'R-801', 1, 'Reactor', 'Glass-lined reactor, 250 L', NULL, 'Pilot reactor',
     'Main Site', 'Pilot Plant', 'Pilot', 'P1', 60, 'USD/h');

-- The units a unit procedure may run on.
INSERT INTO EquipmentCategory (Category, ActualEquipID) VALUES
    ('TransferList', 1),
    ('TransferList', 2),
    ('TransferList', 3),
    ('TransferList', 4),
    ('TransferList', 5),
    ('TransferList', 6),
    ('TransferList', 9),
    ('ReactorList', 1),
    ('ReactorList', 2),
    ('ReactorList', 9);
