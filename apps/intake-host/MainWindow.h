#pragma once

#include "EditorCalls.h"
#include "HostSettings.h"
#include "ProjectSession.h"
#include "ProjectTree.h"
#include "intake/HostSession.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>

class QAction;
class QCloseEvent;
class QLineEdit;
class QPagedPaintDevice;
class QMenu;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace intake::host {

// What the main window works with besides the project.
struct CHostConfig {
    CHostSettings Settings;
    std::string SettingsPath;
    std::wstring HelpFolder;
    std::wstring WorkFolder; // ends with a slash
    // Where the window's size and place and the last project are remembered; empty: nowhere.
    std::wstring StatePath;
};

// The project folder the host had open when it was last closed, or empty.
QString LastProjectFolder(const std::wstring& statePath);

// The host's main window: the open project as a tree (processes with their versions, each
// process's steps in their order, each step's unit procedures), the editor commands in menus,
// tool bar and keys, and a status bar saying what the last call returned. It is also the
// host's main window for the component's messages: the material pickers open the material
// browser, list notifications are accepted.
class CMainWindow : public QMainWindow, public CHostWindow {
    Q_OBJECT
public:
    CMainWindow(CHostApplication& host, CHostConfig config);
    ~CMainWindow() override;

    // Opens the project in `folder` (or of its Project.db) in place of the one open. On failure
    // says why (in a message box, or into `error` when given), keeps the project that was open
    // and answers false.
    bool OpenProject(const QString& folder, QString* error = nullptr);
    CProjectSession* Session() const { return m_session.get(); }
    const CProjectTree& Tree() const { return m_tree; }
    const CCallOutcome& LastOutcome() const { return m_last; }

    // The editor commands on the selected item. Each refreshes the tree from the databases,
    // selects what was saved and answers what the call returned.
    CCallOutcome NewProcess();
    CCallOutcome EditProcess();
    CCallOutcome NewStep(StepPosition position);
    CCallOutcome EditStep();
    CCallOutcome NewUnitProcedure();
    CCallOutcome EditUnitProcedure();

    // Selects an item of the tree; false when it is not there.
    bool SelectItem(int32_t processID, int32_t stepID = -1, int32_t unitProcedureID = -1);

    // The flow view of the selected process: its picture and the process report to files
    // (by suffix: .svg or .png, .pdf or .html) and to a printer. False, with the reason in the
    // status bar, when nothing was written.
    bool ExportFlowPicture(const QString& path);
    bool ExportProcessReport(const QString& path);
    void PrintProcessReport(QPagedPaintDevice& device);

    void ShowMaterials(const std::wstring& type, int32_t selected = -1);
    void ShowSettings();
    void Reload();

    intptr_t SendMessage(uint32_t message, intptr_t wParam) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct CSelection {
        int32_t ProcessID = -1;
        int32_t StepID = -1;
        int32_t UnitProcedureID = -1;
    };

    void BuildActions();
    QAction* AddAction(QMenu* menu, const QString& text, const QKeySequence& key,
                       void (CMainWindow::*slot)());
    CSelection Selected() const;
    CProcessRef ProcessOf(int32_t processID) const;
    // Registers steps the component left unregistered and reads the tree again.
    void LoadTree();
    void Fill(const CSelection& select);
    QTreeWidgetItem* Find(const CSelection& item) const;
    void UpdateActions();
    void ShowDetails();
    CCallOutcome Finish(CCallOutcome outcome, const CSelection& select);
    // Opens the session of `folder`; false, with the reason in `failure`, when it cannot.
    bool OpenSession(const QString& folder, QString& failure);
    const CStepNode* SelectedStep() const;
    void SaveWindowState() const;
    void EditSelected();
    void OpenProjectFolder();
    void OpenSampleProject();
    void ShowHelpContents();
    void ShowAbout();
    // The flow view, the tree's filter and their commands.
    void BuildFlowView();
    QWidget* TreeWithFilter();
    void ShowFlow();
    // The picture (or the report) of the flow to `path`, said in the status bar.
    bool Export(const QString& path, bool report);
    // Asks where, then exports.
    void ExportAs(bool report);
    void ExportFlowPictureAs() { ExportAs(false); }
    void ExportProcessReportAs() { ExportAs(true); }
    void PrintProcessReportDialog();

    CHostApplication& m_host;
    CHostConfig m_config;
    std::unique_ptr<CProjectSession> m_session;
    CProjectTree m_tree;
    CCallOutcome m_last;
    QTreeWidget* m_view;
    QLabel* m_details;
    QLabel* m_projectLabel;
    QString m_folder; // of the open project
    QAction* m_newProcess = nullptr;
    QAction* m_editProcess = nullptr;
    QAction* m_newStep = nullptr;
    QAction* m_newStepFirst = nullptr;
    QAction* m_newStepBefore = nullptr;
    QAction* m_newStepAfter = nullptr;
    QAction* m_editStep = nullptr;
    QAction* m_newUnitProcedure = nullptr;
    QAction* m_editUnitProcedure = nullptr;
    QAction* m_reload = nullptr;
    QAction* m_materials = nullptr;
    QAction* m_cells = nullptr;
    class CFlowPanel* m_flow = nullptr;
    QLineEdit* m_filter = nullptr;
    QAction* m_exportPicture = nullptr;
    QAction* m_exportReport = nullptr;
    QAction* m_print = nullptr;
};

} // namespace intake::host
