#pragma once

#include "EditorCalls.h"
#include "HostSettings.h"
#include "ProjectChange.h"
#include "ProjectSession.h"
#include "ProjectTree.h"
#include "ProjectTreeView.h"
#include "intake/HostSession.h"
#include "intake/IntakeContext.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QCloseEvent;
class QLineEdit;
class QPagedPaintDevice;
class QSocketNotifier;
class QMenu;
class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace intake::host {

struct CDeletePlan;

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

    // Opens the project in `folder` (or of its Project.db, or on the server a server address
    // names) in place of the one open. On failure says why (in a message box, or into `error`
    // when given), keeps the project that was open and answers false. An address that holds a
    // password is refused, and neither shown nor remembered.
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

    // Makes a blank project in `folder` (START and the reference data, as intake-db makes one,
    // named after the folder) and opens it. On failure says why as OpenProject does.
    bool NewProject(const QString& folder, QString* error = nullptr);
    // The projects opened last, the latest first, at most ten.
    QStringList RecentProjects() const;

    // The host's own commands on the selected item, each asking first what the confirmation
    // says, done in one transaction and put on the undo stack. False when nothing was done.
    bool DeleteSelected();
    bool DeleteProcess();
    bool DeleteStep();
    bool DeleteUnitProcedure();
    // One place up (-1) or down (+1) in the step's process; START stays first.
    bool MoveSelectedStep(int by);
    // The step to `order` in the process (1 is the first place after START).
    bool MoveStep(int32_t processID, int32_t stepID, int64_t order);
    QUndoStack* UndoStack() const { return m_undo; }
    // Who answers the delete questions: a message box, unless a test says otherwise.
    void SetConfirmation(std::function<bool(const QString& question)> confirm) {
        m_confirm = std::move(confirm);
    }
    // Reads the tree again when another host has saved into the project; answers whether it
    // did. Runs on a timer, twice a second, and on a server project as soon as another host's
    // commit is heard.
    bool RefreshIfChangedElsewhere();
    // Asks for a server address (File > Open Server Project) and opens that project.
    void OpenServerProject();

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

    // The host's own commands, the open-on-demand tree and the watch for other hosts' saves.
    void BuildProjectActions(QMenu* file, QMenu* process, QMenu* step, QMenu* unit);
    bool Confirm(const QString& question);
    // Asks what the plan says goes, or says why it cannot be done; true when the user agrees.
    bool Agreed(const std::function<CDeletePlan()>& plan);
    bool Apply(const std::function<CProjectChange()>& perform, const CSelection& select);
    void Reported(const std::wstring& text, bool failed);
    void OpenStepItem(QTreeWidgetItem* item);
    void AddUnitProcedureItems(QTreeWidgetItem* stepItem, const CStepNode& step);
    void OpenStepsOfSelectedProcess();
    void StepDropped(QTreeWidgetItem* moved, QTreeWidgetItem* target,
                     CProjectTreeView::DropPlace place);
    void RememberProject(const QString& folder);
    void FillRecentMenu();
    void ChooseNewProjectFolder();
    // Says why an open or a new project failed: in the status bar and the log, and in a
    // message box or into `error` when given. Answers false.
    bool Failed(const QString& failure, QString* error);
    CIntakeExport& Entry();

    // The session the component works in: this host and its session manager, built once and
    // handed to every entry object.
    CMainHostManager m_sessionManager;
    std::shared_ptr<intake::CIntakeContext> m_context;
    // The component's entry object, kept while the project is open, so its connections and
    // statements live as long as the session.
    std::unique_ptr<CIntakeExport> m_entry;
    QUndoStack* m_undo = nullptr;
    QTimer* m_watch = nullptr;
    // Watches the session's listener on a server project; goes before the session.
    std::unique_ptr<QSocketNotifier> m_commits;
    void WatchCommits();
    void DropLostWatch();
    std::function<bool(const QString&)> m_confirm;
    QMenu* m_recent = nullptr;
    QAction* m_deleteSelected = nullptr;
    QAction* m_deleteProcess = nullptr;
    QAction* m_deleteStep = nullptr;
    QAction* m_deleteUnitProcedure = nullptr;
    QAction* m_moveUp = nullptr;
    QAction* m_moveDown = nullptr;
};

} // namespace intake::host
