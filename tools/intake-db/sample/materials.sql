-- The sample materials, on a blank materials database. Properties used here: 30 chemical
-- formula, 466 molecular weight (kg/kmol), 467 normal boiling point, 468 liquid density at 25 C.

INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, DataSource, CASCode, Class,
                        Description, AvailableTemperature, AvailableTemperatureUOM,
                        AvailablePressure, AvailablePressureUOM, Cost, CostUOM, WhoEntered) VALUES
    (1, 'NITROGEN', 1, 'Thermova Pure Components', '7727-37-9', 'Inert gas', 'Nitrogen',
     25, 'C', 1, 'atm', 0.1, 'USD/kg', 'intake-db'),
    (2, 'OXYGEN', 1, 'Thermova Pure Components', '7782-44-7', 'Gas', 'Oxygen',
     25, 'C', 1, 'atm', 0.2, 'USD/kg', 'intake-db'),
    (3, 'HYDROGEN', 1, 'Thermova Pure Components', '1333-74-0', 'Gas', 'Hydrogen',
     25, 'C', 1, 'atm', 4.5, 'USD/kg', 'intake-db'),
    (4, 'CARBON DIOXIDE', 1, 'Thermova Pure Components', '124-38-9', 'Gas', 'Carbon dioxide',
     25, 'C', 1, 'atm', 0.15, 'USD/kg', 'intake-db'),
    (5, 'WATER', 1, 'Thermova Pure Components', '7732-18-5', 'Solvent', 'Water',
     25, 'C', 1, 'atm', 0.002, 'USD/kg', 'intake-db'),
    (6, 'METHANOL', 1, 'Thermova Pure Components', '67-56-1', 'Solvent', 'Methanol',
     25, 'C', 1, 'atm', 0.4, 'USD/kg', 'intake-db'),
    (7, 'ETHANOL', 1, 'Thermova Pure Components', '64-17-5', 'Solvent', 'Ethanol',
     25, 'C', 1, 'atm', 0.8, 'USD/kg', 'intake-db'),
    (8, 'ACETONE', 1, 'Thermova Pure Components', '67-64-1', 'Solvent', 'Acetone',
     25, 'C', 1, 'atm', 0.9, 'USD/kg', 'intake-db'),
    (9, 'TOLUENE', 1, 'Thermova Pure Components', '108-88-3', 'Solvent', 'Toluene',
     25, 'C', 1, 'atm', 0.7, 'USD/kg', 'intake-db'),
    (10, 'SODIUM CHLORIDE', 1, 'Thermova Inorganics', '7647-14-5', 'Salt', 'Sodium chloride',
     25, 'C', 1, 'atm', 0.1, 'USD/kg', 'intake-db'),
    (11, 'SODIUM HYDROXIDE', 1, 'Thermova Inorganics', '1310-73-2', 'Base', 'Sodium hydroxide',
     25, 'C', 1, 'atm', 0.5, 'USD/kg', 'intake-db'),
    (12, 'CELL-ECOLI', 3, NULL, NULL, 'Cell', 'E. coli biomass',
     37, 'C', 1, 'atm', NULL, NULL, 'intake-db'),
    (13, 'CELL-YEAST', 3, NULL, NULL, 'Cell', 'Yeast biomass',
     30, 'C', 1, 'atm', NULL, NULL, 'intake-db'),
    (14, 'AIR', 2, NULL, NULL, 'Gas', 'Dry air',
     25, 'C', 1, 'atm', NULL, NULL, 'intake-db'),
    (15, 'AQUEOUS ETHANOL 40%', 2, NULL, NULL, 'Solution', 'Ethanol in water, 40 % by mass',
     25, 'C', 1, 'atm', NULL, NULL, 'intake-db');

-- What the component reads for every material.
INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, DoubleValue, ValueUOM,
                                    TextValue) VALUES
    (1, 30, NULL, NULL, 'N2'), (1, 466, 28.0134, NULL, NULL), (1, 467, 77.36, 'K', NULL),
    (2, 30, NULL, NULL, 'O2'), (2, 466, 31.9988, NULL, NULL), (2, 467, 90.19, 'K', NULL),
    (3, 30, NULL, NULL, 'H2'), (3, 466, 2.01588, NULL, NULL), (3, 467, 20.28, 'K', NULL),
    (4, 30, NULL, NULL, 'CO2'), (4, 466, 44.0095, NULL, NULL), (4, 467, 194.67, 'K', NULL),
    (5, 30, NULL, NULL, 'H2O'), (5, 466, 18.0153, NULL, NULL), (5, 467, 373.15, 'K', NULL),
    (5, 468, 997.05, 'kg/Cubic m', NULL),
    (6, 30, NULL, NULL, 'CH4O'), (6, 466, 32.0419, NULL, NULL), (6, 467, 337.85, 'K', NULL),
    (6, 468, 786.6, 'kg/Cubic m', NULL),
    (7, 30, NULL, NULL, 'C2H6O'), (7, 466, 46.0684, NULL, NULL), (7, 467, 351.44, 'K', NULL),
    (7, 468, 785.1, 'kg/Cubic m', NULL),
    (8, 30, NULL, NULL, 'C3H6O'), (8, 466, 58.0791, NULL, NULL), (8, 467, 329.22, 'K', NULL),
    (8, 468, 784.5, 'kg/Cubic m', NULL),
    (9, 30, NULL, NULL, 'C7H8'), (9, 466, 92.1384, NULL, NULL), (9, 467, 383.78, 'K', NULL),
    (9, 468, 862.3, 'kg/Cubic m', NULL),
    (10, 30, NULL, NULL, 'NaCl'), (10, 466, 58.4428, NULL, NULL), (10, 467, 1738, 'K', NULL),
    (11, 30, NULL, NULL, 'NaOH'), (11, 466, 39.9971, NULL, NULL), (11, 467, 1661, 'K', NULL),
    (14, 466, 28.9586, NULL, NULL);

-- The data banks' own copies of their materials' properties.
INSERT INTO PureCompsAMP (MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue)
SELECT ActualMaterialProperty.MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue
FROM ActualMaterialProperty JOIN KZMaterial USING (MaterialID)
WHERE KZMaterial.DataSource = 'Thermova Pure Components';

INSERT INTO InorganicsAMP (MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue)
SELECT ActualMaterialProperty.MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue
FROM ActualMaterialProperty JOIN KZMaterial USING (MaterialID)
WHERE KZMaterial.DataSource = 'Thermova Inorganics';

INSERT INTO MixtureComponent (MaterialID, ComponentID, Phase, Amount, AmountUOM) VALUES
    (14, 1, 'Vapor', 79, 'percent'),
    (14, 2, 'Vapor', 21, 'percent'),
    (15, 7, 'Liquid', 40, 'percent'),
    (15, 5, 'Liquid', 60, 'percent');
