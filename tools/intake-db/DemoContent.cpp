#include "DemoContent.h"

#include "intake/CommentCodec.h"

namespace intake {
namespace {

constexpr wchar_t kProcessName[] = L"Ethyl Acetate";
// Serves the process and its steps alike: the version in a step's link row and the StepVersionName
// in its own file both come from here and so stay equal.
constexpr wchar_t kVersion[] = L"1.0";
constexpr int32_t kProcessID = 1;

// The demo's own materials, beside the sample's (ids 1 to 15). KZMaterial ids.
constexpr int32_t kAceticAcid = 16;
constexpr int32_t kEthylAcetate = 17;
constexpr int32_t kEthanol = 7;

struct CDemoUnitProcedure {
    const wchar_t* name;
    int32_t equipmentID; // EquipmentActual of the sample's equipment database
};

// Both forms are written out by hand and must say the same. A \par between two lines of the RTF is
// a line feed in the text, and \'b0 is the degree sign. Only the RTF goes through Stored; the text
// is written as it stands.
struct CDemoComment {
    int32_t typeID; // TblCommentLibrary: 1 General, 2 Safety, 3 Environmental, 4 Quality
    const wchar_t* rtf;
    const wchar_t* text;
};

struct CDemoStep {
    int32_t id;
    const wchar_t* name;
    int32_t keyInput, keyOutput; // KZMaterial ids
    std::vector<CDemoUnitProcedure> procedures;
    std::vector<CDemoComment> comments;
};

const std::vector<CDemoStep>& DemoSteps() {
    static const std::vector<CDemoStep> steps = {
        {2,
         L"Charge Reactor",
         kEthanol,
         kEthanol,
         {{L"Charge ethanol", 1}, {L"Charge acetic acid", 1}, {L"Add catalyst", 1}},
         {{1,
           L"{\\rtf1\\ansi Charge ethanol first, then acetic acid, with the agitator running."
           L"\\par Keep the jacket at 25 \\'b0C while charging.\\par}",
           L"Charge ethanol first, then acetic acid, with the agitator running.\n"
           L"Keep the jacket at 25 \u00b0C while charging."},
          {2,
           L"{\\rtf1\\ansi\\b Sulfuric acid:\\b0  wear acid-resistant gloves and a face "
           L"shield.\\par}",
           L"Sulfuric acid: wear acid-resistant gloves and a face shield."}}},
        {3,
         L"Esterification",
         kAceticAcid,
         kEthylAcetate,
         {{L"Heat to reflux", 1}, {L"Hold at reflux", 1}, {L"Cool down", 1}},
         {{1,
           L"{\\rtf1\\ansi Hold at reflux (about 80 \\'b0C) for 4 h; take a sample every hour."
           L"\\par}",
           L"Hold at reflux (about 80 \u00b0C) for 4 h; take a sample every hour."},
          {4, L"{\\rtf1\\ansi Conversion of acetic acid above 65 % before cooling.\\par}",
           L"Conversion of acetic acid above 65 % before cooling."}}},
        {4,
         L"Distillation",
         kEthylAcetate,
         kEthylAcetate,
         {{L"Distil ethyl acetate", 6}, {L"Transfer to storage", 4}},
         {{1, L"{\\rtf1\\ansi Take the cut between 74 and 78 \\'b0C.\\par}",
           L"Take the cut between 74 and 78 \u00b0C."},
          {3, L"{\\rtf1\\ansi The aqueous residue goes to waste water treatment.\\par}",
           L"The aqueous residue goes to waste water treatment."}}},
    };
    return steps;
}

// Gives null for an id outside the table, which includes 1: START is linked by AddDemoProcess but
// has no entry here.
const CDemoStep* FindStep(int32_t stepID) {
    for (const CDemoStep& step : DemoSteps()) {
        if (step.id == stepID) {
            return &step;
        }
    }
    return nullptr;
}

CDbValue Int(int64_t value) {
    return CDbValue{value};
}

// Taking std::wstring turns a wide literal into a string first, so CDbValue is made from the
// characters and not from a pointer.
CDbValue Text(const std::wstring& text) {
    return CDbValue{text};
}

// The stored form of a comment: its RTF compressed, as the comment pages store it.
std::wstring Stored(const wchar_t* rtf) {
    // CompressComment works in place, so the literal is copied into a string of its own first.
    std::wstring text = rtf;
    CompressComment(text);
    return text;
}

} // namespace

// Returns 2, 3, 4 in table order, the same order in which AddDemoProcess numbers the links.
std::vector<int32_t> DemoStepIDs() {
    std::vector<int32_t> ids;
    for (const CDemoStep& step : DemoSteps()) {
        ids.push_back(step.id);
    }
    return ids;
}

void AddDemoProcess(CDatabase& project) {
    project.Execute(L"INSERT INTO Process (ProcessID, Description, ProcessName, "
                    L"ProcessVersionName, OutputUOMSetID, KeyRawMaterialID, "
                    L"FinalProductMaterialID) VALUES (:id, :description, :name, :version, 1, "
                    L":raw, :product)",
                    {{L"id", Int(kProcessID)},
                     {L"raw", Int(kAceticAcid)},
                     {L"product", Int(kEthylAcetate)},
                     {L"description", Text(L"Ethyl acetate from ethanol and acetic acid, "
                                           L"batch esterification with sulfuric acid.")},
                     {L"name", Text(kProcessName)},
                     {L"version", Text(kVersion)}});
    project.Execute(
        L"INSERT INTO \"Process-To-Project\" VALUES (1, :id, :name, :version)",
        {{L"id", Int(kProcessID)}, {L"name", Text(kProcessName)}, {L"version", Text(kVersion)}});
    const auto link = [&](int32_t stepID, const std::wstring& name, const CDbValue& version,
                          int64_t order) {
        project.Execute(L"INSERT INTO \"Step-To-Process\" VALUES (:process, :name, :version, "
                        L":step, :stepName, :stepVersion, :order)",
                        {{L"process", Int(kProcessID)},
                         {L"name", Text(kProcessName)},
                         {L"version", Text(kVersion)},
                         {L"step", Int(stepID)},
                         {L"stepName", Text(name)},
                         {L"stepVersion", version},
                         {L"order", Int(order)}});
    };
    link(1, L"START", CDbValue{}, 0);
    int64_t order = 1;
    for (const CDemoStep& step : DemoSteps()) {
        project.Execute(L"INSERT INTO ProjectStep (StepID, StepName) VALUES (:id, :name)",
                        {{L"id", Int(step.id)}, {L"name", Text(step.name)}});
        link(step.id, step.name, Text(kVersion), order++);
    }
    project.Execute(L"INSERT INTO TblProcessCommentData VALUES (:id, 1, :rtf, :text)",
                    {{L"id", Int(kProcessID)},
                     {L"rtf", Text(Stored(L"{\\rtf1\\ansi A first batch of 2000 L; the yield "
                                          L"is checked after the distillation.\\par}"))},
                     {L"text", Text(L"A first batch of 2000 L; the yield is checked after the "
                                    L"distillation.")}});
    project.Execute(L"UPDATE Project SET ProcessCounter = 2, StepCounter = :steps",
                    {{L"steps", Int(static_cast<int64_t>(DemoSteps().size()) + 1)}});
}

void AddDemoMaterials(CDatabase& materials) {
    // As the sample's pure components: formula, molecular weight, normal boiling point and
    // liquid density, and the data bank's own copy; 16 and 17 are kAceticAcid, kEthylAcetate.
    materials.Execute(LR"(
        INSERT INTO KZMaterial (MaterialID, MaterialName, MaterialTypeID, DataSource, CASCode,
                                Class, Description, AvailableTemperature,
                                AvailableTemperatureUOM, AvailablePressure, AvailablePressureUOM,
                                Cost, CostUOM, WhoEntered) VALUES
            (16, 'ACETIC ACID', 1, 'Thermova Pure Components', '64-19-7', 'Acid', 'Acetic acid',
             25, 'C', 1, 'atm', 0.6, 'USD/kg', 'intake-db'),
            (17, 'ETHYL ACETATE', 1, 'Thermova Pure Components', '141-78-6', 'Solvent',
             'Ethyl acetate', 25, 'C', 1, 'atm', 1.1, 'USD/kg', 'intake-db');
        INSERT INTO ActualMaterialProperty (MaterialID, MaterialPropertyID, DoubleValue, ValueUOM,
                                            TextValue) VALUES
            (16, 30, NULL, NULL, 'C2H4O2'), (16, 466, 60.052, NULL, NULL),
            (16, 467, 391.05, 'K', NULL), (16, 468, 1044.6, 'kg/Cubic m', NULL),
            (17, 30, NULL, NULL, 'C4H8O2'), (17, 466, 88.1051, NULL, NULL),
            (17, 467, 350.26, 'K', NULL), (17, 468, 894.5, 'kg/Cubic m', NULL);
        INSERT INTO PureCompsAMP (MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue)
        SELECT MaterialID, MaterialPropertyID, DoubleValue, ValueUOM, TextValue
        FROM ActualMaterialProperty WHERE MaterialID IN (16, 17);
    )");
}

// Expects a fresh copy of the step template, whose own rows it takes over before adding more. An
// unknown id writes nothing and raises no error.
void AddDemoStep(CDatabase& db, int32_t stepID) {
    const CDemoStep* step = FindStep(stepID);
    if (step == nullptr) {
        return;
    }
    const CDbValue id = Int(stepID);
    db.Execute(L"INSERT INTO Step (StepID, StepName, StepVersionName, ScaleFactor, CleaningFlag, "
               L"PlantID, InputUOMSetID, OutputUOMSetID, BatchSizeBase, ExcludeGasPhase, "
               L"ExcludeGasPhaseFromKeyOutput, KeyInputIntermediateID, KeyOutputIntermediateID) "
               L"VALUES (:id, :name, :version, 1.0, 0, 1, 2, 1, 'PureComp', 0, 0, :in, :out)",
               {{L"id", id},
                {L"name", Text(step->name)},
                {L"version", Text(kVersion)},
                {L"in", Int(step->keyInput)},
                {L"out", Int(step->keyOutput)}});
    // The template's unit procedure START and its operation become the step's.
    db.Execute(L"INSERT INTO \"UnitProcedure-To-Step\" (StepID, UnitProcedureID) VALUES (:id, 1)",
               {{L"id", id}});
    // The template's rows are recognised by their missing StepID. The rows added further down
    // carry the id from the start, so this catches none of them.
    db.Execute(L"UPDATE \"Operation-To-UnitProcedure\" SET StepID = :id WHERE StepID IS NULL",
               {{L"id", id}});
    // Id 1 is the template's START, so the step's own procedures are numbered from 2: in
    // Distillation, Distil ethyl acetate gets 2 and Transfer to storage 3.
    int64_t procedureID = 2;
    for (const CDemoUnitProcedure& procedure : step->procedures) {
        const CDbValue pid = Int(procedureID++);
        db.Execute(L"INSERT INTO UnitProcedure (UnitProcedureID, UnitProcedureName, "
                   L"PrimaryEquipmentID) VALUES (:pid, :name, :equipment)",
                   {{L"pid", pid},
                    {L"name", Text(procedure.name)},
                    {L"equipment", Int(procedure.equipmentID)}});
        db.Execute(L"INSERT INTO \"UnitProcedure-To-Step\" (StepID, UnitProcedureID) "
                   L"VALUES (:id, :pid)",
                   {{L"id", id}, {L"pid", pid}});
        // Each procedure is tied to operation 1, so no operation has to be added for it.
        db.Execute(L"INSERT INTO \"Operation-To-UnitProcedure\" (StepID, UnitProcedureID, "
                   L"OperationID) VALUES (:id, :pid, 1)",
                   {{L"id", id}, {L"pid", pid}});
    }
    // No step id is written with a comment: the file holds a single step.
    for (const CDemoComment& comment : step->comments) {
        db.Execute(L"INSERT INTO TblCommentData (CommentTypeID, CommentRTF, CommentText) "
                   L"VALUES (:type, :rtf, :text)",
                   {{L"type", Int(comment.typeID)},
                    {L"rtf", Text(Stored(comment.rtf))},
                    {L"text", Text(comment.text)}});
    }
}

} // namespace intake
