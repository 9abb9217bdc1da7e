#pragma once

#include <string>

namespace intake {

// The files of a sample project folder. The step "START" has the step file of every step,
// STEP_<StepID>.WC; the step editor creates the files of new steps beside it.
inline constexpr wchar_t kSampleProjectFile[] = L"Project.db";
inline constexpr wchar_t kSampleMaterialsFile[] = L"Materials.db";
inline constexpr wchar_t kSampleEquipmentFile[] = L"Equipment.db";
inline constexpr wchar_t kSampleStepTemplateFile[] = L"StepTemplate.WC";
inline constexpr wchar_t kSampleStartStepFile[] = L"STEP_1.WC";

// Creates a sample project in `folder` (made when missing): a project database with its
// project, the step "START", comment types, unit-of-measure sets and an operations library; a
// materials database with pure components, cells and mixtures; an equipment database with
// plants and equipment; the blank step template; and the step file of "START". The files are
// encrypted with `password` unless it is empty. Without `replace` any existing one of these
// five files is refused (CFileExistsError) before anything is written; with it they are
// replaced. The five appear together or not at all: a failure raises CDbError and leaves the
// folder's files as they were.
void CreateSampleProject(const std::wstring& folder, const std::wstring& password, bool replace);

// The sample project with something to look at, for a person trying the program: as
// CreateSampleProject, plus a process "Ethyl Acetate" 1.0 whose steps "Charge Reactor",
// "Esterification" and "Distillation" (STEP_2.WC to STEP_4.WC) follow START, each with unit
// procedures and comments, and a comment of the process. All files appear together or not at
// all, as with CreateSampleProject.
void CreateDemoProject(const std::wstring& folder, const std::wstring& password, bool replace);

// The project's identifier in the sample, the one its plants are listed for.
inline constexpr int kSampleProjectID = 1;

} // namespace intake
