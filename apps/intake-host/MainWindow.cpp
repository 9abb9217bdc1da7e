#include "MainWindow.h"

#include "FlowExport.h"
#include "FlowPanel.h"
#include "HelpViewer.h"
#include "HostPaths.h"
#include "MaterialBrowser.h"
#include "SettingsDialog.h"
#include "TreeFilter.h"
#include "intake/IntakeExport.h"
#include "intake/Text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cstdio>

namespace intake::host {
namespace {

enum ItemKind { ProcessItem = 1, StepItem, UnitProcedureItem };
enum Role { KindRole = Qt::UserRole, ProcessRole, StepRole, UnitProcedureRole };
enum Column { NameColumn, VersionColumn, OrderColumn, IdColumn };

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

QTreeWidgetItem* NewItem(ItemKind kind, int32_t process, int32_t step, int32_t procedure,
                         const QStringList& texts) {
    auto* item = new QTreeWidgetItem(texts);
    item->setData(NameColumn, KindRole, kind);
    item->setData(NameColumn, ProcessRole, process);
    item->setData(NameColumn, StepRole, step);
    item->setData(NameColumn, UnitProcedureRole, procedure);
    return item;
}

int32_t IntOf(const QTreeWidgetItem* item, int role) {
    return item == nullptr ? -1 : item->data(NameColumn, role).toInt();
}

// The program's icon, drawn here so that it needs no image plugin: a project tree on blue.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2f, 0x6f, 0x8f));
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 10, 10);
        painter.setPen(QPen(Qt::white, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(21, 24), QPointF(21, 40)}));
        painter.drawPolyline(QPolygonF({QPointF(28, 19), QPointF(43, 19), QPointF(43, 27)}));
        painter.drawPolyline(QPolygonF({QPointF(43, 37), QPointF(43, 45), QPointF(28, 45)}));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(14, 14, 14, 10), 2, 2);
        painter.drawRoundedRect(QRectF(14, 40, 14, 10), 2, 2);
        painter.setBrush(QColor(0xcf, 0xe8, 0xf3));
        painter.drawRoundedRect(QRectF(36, 27, 14, 10), 2, 2);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A folder as the user knows it: the home folder written "~".
QString Shown(const QString& folder) {
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString native = QDir::toNativeSeparators(folder);
    return native.startsWith(home) ? QStringLiteral("~/") + native.mid(home.size()) : native;
}

std::unique_ptr<QSettings> StateFile(const std::wstring& path) {
    if (path.empty()) {
        return nullptr;
    }
    return std::make_unique<QSettings>(Q(path), QSettings::IniFormat);
}

} // namespace

CMainWindow::CMainWindow(CHostApplication& host, CHostConfig config)
    : m_host(host), m_config(std::move(config)), m_view(new QTreeWidget(this)),
      m_details(new QLabel(this)), m_projectLabel(new QLabel(this)) {
    setObjectName(QStringLiteral("intakeMainWindow"));
    setWindowIcon(ApplicationIcon());
    m_host.MainWindow = this;
    m_host.AtmosphericPressure = m_config.Settings.AtmosphericPressure;

    m_view->setObjectName(QStringLiteral("projectTree"));
    m_view->setHeaderLabels({tr("Name"), tr("Version"), tr("Order"), tr("ID")});
    m_view->header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_view->header()->setStretchLastSection(false);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    connect(m_view, &QTreeWidget::itemSelectionChanged, this, [this] {
        UpdateActions();
        ShowDetails();
    });
    connect(m_view, &QTreeWidget::itemActivated, this, [this] { EditSelected(); });

    m_details->setObjectName(QStringLiteral("itemDetails"));
    m_details->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setMargin(8);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(TreeWithFilter());
    splitter->addWidget(m_details);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);

    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusBar()->addPermanentWidget(m_projectLabel);
    BuildActions();
    BuildFlowView();
    UpdateActions();
    resize(1000, 640);
    if (const auto state = StateFile(m_config.StatePath)) {
        restoreGeometry(state->value(QStringLiteral("window/geometry")).toByteArray());
    }
}

QString LastProjectFolder(const std::wstring& statePath) {
    const auto state = StateFile(statePath);
    return state ? state->value(QStringLiteral("project/last")).toString() : QString();
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    SaveWindowState();
    QMainWindow::closeEvent(event);
}

void CMainWindow::SaveWindowState() const {
    if (const auto state = StateFile(m_config.StatePath)) {
        state->setValue(QStringLiteral("window/geometry"), saveGeometry());
        if (!m_folder.isEmpty()) {
            state->setValue(QStringLiteral("project/last"), m_folder);
        }
    }
}

CMainWindow::~CMainWindow() {
    m_session.reset();
    if (m_host.MainWindow == this) {
        m_host.MainWindow = nullptr;
    }
}

QAction* CMainWindow::AddAction(QMenu* menu, const QString& text, const QKeySequence& key,
                                void (CMainWindow::*slot)()) {
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void CMainWindow::BuildActions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    AddAction(file, tr("&Open Project..."), QKeySequence::Open, &CMainWindow::OpenProjectFolder);
    AddAction(file, tr("Open &Sample Project"), {}, &CMainWindow::OpenSampleProject);
    m_reload = AddAction(file, tr("&Reload"), QKeySequence(Qt::Key_F5), &CMainWindow::Reload);
    file->addSeparator();
    QMenu* exports = file->addMenu(tr("&Export"));
    m_exportPicture =
        AddAction(exports, tr("Process &Flow Picture (SVG, PNG)..."),
                  QKeySequence(tr("Ctrl+Shift+S")), &CMainWindow::ExportFlowPictureAs);
    m_exportReport =
        AddAction(exports, tr("Process &Report (PDF, HTML)..."), QKeySequence(tr("Ctrl+Shift+R")),
                  &CMainWindow::ExportProcessReportAs);
    m_print = AddAction(file, tr("&Print Process Report..."), QKeySequence::Print,
                        &CMainWindow::PrintProcessReportDialog);
    file->addSeparator();
    AddAction(file, tr("Se&ttings..."), QKeySequence(tr("Ctrl+,")), &CMainWindow::ShowSettings);
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // The editor commands answer an outcome; the menus ignore it (the status bar shows it).
    auto command = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto call) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, call] { (this->*call)(); });
        return action;
    };
    QMenu* process = menuBar()->addMenu(tr("&Process"));
    m_newProcess = command(process, tr("&New Process..."), QKeySequence(tr("Ctrl+N")),
                           &CMainWindow::NewProcess);
    m_editProcess = command(process, tr("&Edit Process..."), QKeySequence(tr("Ctrl+E")),
                            &CMainWindow::EditProcess);

    QMenu* step = menuBar()->addMenu(tr("&Step"));
    auto stepAt = [this, step](const QString& text, const QKeySequence& key,
                               StepPosition position) {
        QAction* action = step->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, position] { NewStep(position); });
        return action;
    };
    m_newStep =
        stepAt(tr("&New Step at the End..."), QKeySequence(tr("Ctrl+T")), StepPosition::Last);
    m_newStepFirst =
        stepAt(tr("New Step &First..."), QKeySequence(tr("Ctrl+Shift+F")), StepPosition::First);
    m_newStepBefore = stepAt(tr("New Step &Before the Selected..."),
                             QKeySequence(tr("Ctrl+Shift+B")), StepPosition::Before);
    m_newStepAfter = stepAt(tr("New Step &After the Selected..."), QKeySequence(tr("Ctrl+Shift+A")),
                            StepPosition::After);
    step->addSeparator();
    m_editStep = command(step, tr("&Edit Step..."), QKeySequence(tr("Ctrl+Shift+E")),
                         &CMainWindow::EditStep);

    QMenu* unit = menuBar()->addMenu(tr("&Unit Procedure"));
    m_newUnitProcedure = command(unit, tr("&New Unit Procedure..."), QKeySequence(tr("Ctrl+U")),
                                 &CMainWindow::NewUnitProcedure);
    m_editUnitProcedure =
        command(unit, tr("&Edit Unit Procedure..."), QKeySequence(tr("Ctrl+Shift+U")),
                &CMainWindow::EditUnitProcedure);

    QMenu* materials = menuBar()->addMenu(tr("&Materials"));
    m_materials = materials->addAction(tr("&Pure Components..."));
    m_materials->setShortcut(QKeySequence(tr("Ctrl+M")));
    connect(m_materials, &QAction::triggered, this, [this] { ShowMaterials(L"PureComp"); });
    m_cells = materials->addAction(tr("&Cells..."));
    connect(m_cells, &QAction::triggered, this, [this] { ShowMaterials(L"Cell"); });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    AddAction(help, tr("&Contents"), QKeySequence::HelpContents, &CMainWindow::ShowHelpContents);
    AddAction(help, tr("&About Intake"), {}, &CMainWindow::ShowAbout);

    QToolBar* bar = addToolBar(tr("Editors"));
    bar->setObjectName(QStringLiteral("editorToolBar"));
    // Icons of the desktop's theme where it has them; a button without one shows its text alone.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    const std::pair<QAction*, const char*> buttons[] = {
        {m_newProcess, "folder-new"},
        {m_editProcess, "document-properties"},
        {m_newStep, "list-add"},
        {m_editStep, "accessories-text-editor"},
        {m_newUnitProcedure, "insert-object"},
        {m_editUnitProcedure, "edit-find-replace"},
    };
    for (const auto& [command, iconName] : buttons) {
        QAction* action = command; // clang 14 cannot capture a structured binding
        // The tool bar shows the command without its ellipsis.
        QAction* button = bar->addAction(QIcon::fromTheme(QString::fromLatin1(iconName)),
                                         action->text().remove(QStringLiteral("...")).remove('&'));
        action->setIcon(button->icon());
        button->setToolTip(action->text().remove('&') + QStringLiteral(" (") +
                           action->shortcut().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        connect(button, &QAction::triggered, action, &QAction::trigger);
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
    }
}

bool CMainWindow::OpenSession(const QString& folder, QString& failure) {
    m_session.reset(); // one session at a time holds the host's values and step registry
    m_tree = {};
    try {
        CSessionOptions options;
        options.Password = m_config.Settings.DatabasePassword;
        options.HelpFolder = m_config.HelpFolder;
        options.WorkFolder = m_config.WorkFolder;
        options.AtmosphericPressure = m_config.Settings.AtmosphericPressure;
        m_session = std::make_unique<CProjectSession>(m_host, folder.toStdWString(), options);
        return true;
    } catch (const CDbError& e) {
        failure = Q(e.Text());
        return false;
    }
}

bool CMainWindow::OpenProject(const QString& given, QString* error) {
    // A project's file (Project.db, as the desktop hands it over) stands for its folder.
    const QFileInfo file(given);
    const QString folder = file.isFile() ? file.absolutePath() : given;
    const QString previous = m_folder;
    const CSelection selected = Selected();
    QString reason;
    if (!OpenSession(folder, reason)) {
        const QString failure = tr("Cannot open the project in %1: %2").arg(folder, reason);
        // The project that was open stays open: it is opened again as it was.
        QString ignored;
        if (previous.isEmpty() || !OpenSession(previous, ignored)) {
            m_folder.clear();
        }
        LoadTree();
        Fill(selected);
        setWindowTitle(m_session ? Q(m_session->ProjectName()) : QString());
        m_projectLabel->setText(m_session ? Shown(m_folder) : QString());
        statusBar()->showMessage(failure);
        std::printf("intake-host: %s\n", failure.toLocal8Bit().constData());
        std::fflush(stdout);
        if (error != nullptr) {
            *error = failure;
        } else {
            QMessageBox::critical(this, QApplication::applicationDisplayName(), failure);
        }
        return false;
    }
    m_folder = folder;
    // The desktop adds the program's name: "Sample Project — Intake".
    setWindowTitle(Q(m_session->ProjectName()));
    m_projectLabel->setText(Shown(folder));
    statusBar()->showMessage(tr("Opened the project in %1.").arg(Shown(folder)));
    Reload();
    std::printf("intake-host: opened %s", ToUtf8(FormatProjectTree(m_tree)).c_str());
    std::fflush(stdout);
    SaveWindowState();
    return true;
}

void CMainWindow::Reload() {
    LoadTree();
    Fill(Selected());
}

void CMainWindow::LoadTree() {
    if (m_session != nullptr) {
        m_session->RegisterUnregisteredSteps();
        try {
            m_tree = LoadProjectTree(m_session->ProjectDB(), m_session->ProjectID(),
                                     [this](int32_t id) { return m_session->StepDB(id); });
        } catch (const CDbError& e) {
            statusBar()->showMessage(tr("Cannot read the project: %1").arg(Q(e.Text())));
        }
    }
}

void CMainWindow::Fill(const CSelection& select) {
    const QSignalBlocker blocker(m_view);
    m_view->clear();
    for (const CProcessNode& process : m_tree.Processes) {
        auto* processItem =
            NewItem(ProcessItem, process.ProcessID, -1, -1,
                    {Q(process.Name), Q(process.Version), {}, QString::number(process.ProcessID)});
        m_view->addTopLevelItem(processItem);
        for (const CStepNode& step : process.Steps) {
            auto* stepItem = NewItem(StepItem, process.ProcessID, step.StepID, -1,
                                     {Q(step.Name), Q(step.Version),
                                      step.Order < 0 ? QString() : QString::number(step.Order),
                                      QString::number(step.StepID)});
            if (!step.DatabaseOpen) {
                stepItem->setToolTip(NameColumn, tr("The step's database is not open."));
                stepItem->setForeground(NameColumn,
                                        palette().brush(QPalette::Disabled, QPalette::Text));
            }
            processItem->addChild(stepItem);
            for (const CUnitProcedureNode& procedure : step.UnitProcedures) {
                stepItem->addChild(NewItem(
                    UnitProcedureItem, process.ProcessID, step.StepID, procedure.UnitProcedureID,
                    {Q(procedure.Name), {}, {}, QString::number(procedure.UnitProcedureID)}));
            }
        }
    }
    m_view->expandAll();
    ApplyTreeFilter(*m_view, m_filter->text());
    for (int c = VersionColumn; c <= IdColumn; ++c) {
        m_view->resizeColumnToContents(c);
    }
    QTreeWidgetItem* item = Find(select);
    if (item == nullptr && select.StepID >= 0) {
        item = Find({select.ProcessID, select.StepID, -1});
    }
    if (item == nullptr) {
        item = Find({select.ProcessID, -1, -1});
    }
    if (item == nullptr && m_view->topLevelItemCount() > 0) {
        item = m_view->topLevelItem(0);
    }
    if (item != nullptr) {
        m_view->setCurrentItem(item);
        m_view->scrollToItem(item);
    }
    UpdateActions();
    ShowDetails();
}

QTreeWidgetItem* CMainWindow::Find(const CSelection& wanted) const {
    for (QTreeWidgetItemIterator it(m_view); *it != nullptr; ++it) {
        const QTreeWidgetItem* item = *it;
        if (IntOf(item, ProcessRole) == wanted.ProcessID &&
            IntOf(item, StepRole) == wanted.StepID &&
            IntOf(item, UnitProcedureRole) == wanted.UnitProcedureID) {
            return *it;
        }
    }
    return nullptr;
}

bool CMainWindow::SelectItem(int32_t processID, int32_t stepID, int32_t unitProcedureID) {
    QTreeWidgetItem* item = Find({processID, stepID, unitProcedureID});
    if (item != nullptr) {
        m_view->setCurrentItem(item);
    }
    return item != nullptr;
}

CMainWindow::CSelection CMainWindow::Selected() const {
    const QTreeWidgetItem* item = m_view->currentItem();
    return {IntOf(item, ProcessRole), IntOf(item, StepRole), IntOf(item, UnitProcedureRole)};
}

CProcessRef CMainWindow::ProcessOf(int32_t processID) const {
    CProcessRef ref;
    if (const CProcessNode* process = m_tree.FindProcess(processID)) {
        ref = {process->ProcessID, process->Name, process->Version};
    }
    return ref;
}

void CMainWindow::UpdateActions() {
    const bool open = m_session != nullptr;
    const CSelection s = Selected();
    m_newProcess->setEnabled(open);
    m_editProcess->setEnabled(open && s.ProcessID >= 0);
    m_newStep->setEnabled(open && s.ProcessID >= 0);
    m_newStepFirst->setEnabled(open && s.ProcessID >= 0);
    // Nothing goes before START, the first step of every process (order 0).
    const CStepNode* step = SelectedStep();
    m_newStepBefore->setEnabled(open && s.StepID >= 0 && (step == nullptr || step->Order != 0));
    m_newStepAfter->setEnabled(open && s.StepID >= 0);
    m_editStep->setEnabled(open && s.StepID >= 0);
    m_newUnitProcedure->setEnabled(open && s.StepID >= 0);
    m_editUnitProcedure->setEnabled(open && s.UnitProcedureID >= 0);
    m_reload->setEnabled(open);
    m_exportPicture->setEnabled(open && s.ProcessID >= 0);
    m_exportReport->setEnabled(open && s.ProcessID >= 0);
    m_print->setEnabled(open && s.ProcessID >= 0);
    m_materials->setEnabled(open);
    m_cells->setEnabled(open);
}

void CMainWindow::ShowDetails() {
    ShowFlow();
    if (m_session == nullptr) {
        m_details->setText(tr("No project is open. Use File > Open Project."));
        return;
    }
    QString html = tr("<h3>%1</h3>").arg(Q(m_session->ProjectName()).toHtmlEscaped());
    html += tr("<p>Folder: %1</p>").arg(Shown(Q(m_session->Files().Folder)).toHtmlEscaped());
    const CSelection s = Selected();
    const CProcessNode* process = m_tree.FindProcess(s.ProcessID);
    if (process != nullptr) {
        const int steps = static_cast<int>(process->Steps.size());
        html += tr("<p><b>Process</b> %1, version %2 (ID %3): %4</p>")
                    .arg(Q(process->Name).toHtmlEscaped(), Q(process->Version).toHtmlEscaped())
                    .arg(process->ProcessID)
                    .arg(steps == 1 ? tr("1 step") : tr("%1 steps").arg(steps));
        for (const CStepNode& step : process->Steps) {
            if (step.StepID != s.StepID) {
                continue;
            }
            html +=
                tr("<p><b>Step</b> %1, version %2 (ID %3), order %4<br>Database: %5</p>")
                    .arg(Q(step.Name).toHtmlEscaped(), Q(step.Version).toHtmlEscaped())
                    .arg(step.StepID)
                    .arg(step.Order < 0 ? tr("not placed") : QString::number(step.Order))
                    .arg(step.DatabaseOpen
                             ? Shown(Q(m_session->Files().StepFile(step.StepID))).toHtmlEscaped()
                             : tr("not open"));
            for (const CUnitProcedureNode& procedure : step.UnitProcedures) {
                if (procedure.UnitProcedureID == s.UnitProcedureID) {
                    html += tr("<p><b>Unit procedure</b> %1 (ID %2)</p>")
                                .arg(Q(procedure.Name).toHtmlEscaped())
                                .arg(procedure.UnitProcedureID);
                }
            }
        }
    } else if (m_tree.Processes.empty()) {
        html += tr("<p>The project has no processes yet. Process > New Process (Ctrl+N) "
                   "creates one.</p>");
    }
    for (const std::wstring& warning : m_session->Warnings()) {
        html += QStringLiteral("<p style=\"color:#a00\">%1</p>").arg(Q(warning).toHtmlEscaped());
    }
    m_details->setText(html);
}

CCallOutcome CMainWindow::Finish(CCallOutcome outcome, const CSelection& select) {
    std::printf("intake-host: %s\n", ToUtf8(outcome.Describe()).c_str());
    std::fflush(stdout);
    LoadTree();
    Fill(select);
    if (outcome.Method == L"NewOrEditStep" && outcome.Saved()) {
        if (const CProcessNode* process = m_tree.FindProcess(select.ProcessID)) {
            for (const CStepNode& step : process->Steps) {
                if (step.StepID == outcome.ID) {
                    outcome.Position = step.Order;
                }
            }
        }
    }
    m_last = outcome;
    statusBar()->showMessage(Q(outcome.Summary()));
    return outcome;
}

// The selected step's node, or null.
const CStepNode* CMainWindow::SelectedStep() const {
    const CSelection s = Selected();
    if (const CProcessNode* process = m_tree.FindProcess(s.ProcessID)) {
        for (const CStepNode& step : process->Steps) {
            if (step.StepID == s.StepID) {
                return &step;
            }
        }
    }
    return nullptr;
}

CCallOutcome CMainWindow::NewProcess() {
    if (m_session == nullptr) {
        return {};
    }
    const CCallOutcome outcome = intake::host::NewProcess(m_config.WorkFolder);
    return Finish(outcome, outcome.Saved() ? CSelection{outcome.ID} : Selected());
}

CCallOutcome CMainWindow::EditProcess() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.ProcessID < 0) {
        return {};
    }
    return Finish(intake::host::EditProcess(s.ProcessID, m_config.WorkFolder), s);
}

CCallOutcome CMainWindow::NewStep(StepPosition position) {
    const CSelection s = Selected();
    if (m_session == nullptr || s.ProcessID < 0) {
        return {};
    }
    const bool relative = position == StepPosition::Before || position == StepPosition::After;
    if (relative && s.StepID < 0) {
        return {};
    }
    if (const CStepNode* step = SelectedStep();
        position == StepPosition::Before && step != nullptr && step->Order == 0) {
        statusBar()->showMessage(tr("No step can go before START."));
        return {};
    }
    const CCallOutcome outcome = intake::host::NewStep(
        ProcessOf(s.ProcessID), position, relative ? s.StepID : -1, m_config.WorkFolder);
    return Finish(outcome,
                  outcome.Saved() && outcome.ID >= 0 ? CSelection{s.ProcessID, outcome.ID} : s);
}

CCallOutcome CMainWindow::EditStep() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.StepID < 0) {
        return {};
    }
    return Finish(intake::host::EditStep(ProcessOf(s.ProcessID), s.StepID, m_config.WorkFolder),
                  {s.ProcessID, s.StepID});
}

CCallOutcome CMainWindow::NewUnitProcedure() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.StepID < 0) {
        return {};
    }
    const CCallOutcome outcome = intake::host::NewUnitProcedure(s.StepID);
    return Finish(outcome, outcome.Saved() ? CSelection{s.ProcessID, s.StepID, outcome.ID} : s);
}

CCallOutcome CMainWindow::EditUnitProcedure() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.UnitProcedureID < 0) {
        return {};
    }
    return Finish(intake::host::EditUnitProcedure(s.StepID, s.UnitProcedureID), s);
}

void CMainWindow::EditSelected() {
    const CSelection s = Selected();
    if (s.UnitProcedureID >= 0) {
        EditUnitProcedure();
    } else if (s.StepID >= 0) {
        EditStep();
    } else if (s.ProcessID >= 0) {
        EditProcess();
    }
}

intptr_t CMainWindow::SendMessage(uint32_t message, intptr_t wParam) {
    switch (message) {
    case HostPickPureComponent:
        ShowMaterials(L"PureComp", static_cast<int32_t>(wParam));
        return 1;
    case HostPickCellMaterial:
        ShowMaterials(L"Cell", static_cast<int32_t>(wParam));
        return 1;
    case HostComboFilled:
    case HostListFilled:
        return 1; // nothing to add to a list the component filled
    default:
        return 0;
    }
}

void CMainWindow::ShowMaterials(const std::wstring& type, int32_t selected) {
    if (m_session == nullptr) {
        return;
    }
    QWidget* parent = QApplication::activeModalWidget();
    // Outside an editor the host brackets its use of the material service with an entry
    // object, whose end releases the service.
    std::unique_ptr<CIntakeExport> entry;
    if (parent == nullptr) {
        entry = std::make_unique<CIntakeExport>();
        parent = this;
    }
    CMaterialBrowser browser(type, selected, parent);
    browser.exec();
}

void CMainWindow::ShowSettings() {
    CSettingsDialog dialog(m_config.Settings, QString::fromStdString(m_config.SettingsPath), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const CHostSettings settings = dialog.Settings();
    std::string error;
    if (m_config.SettingsPath.empty() || !SaveSettings(m_config.SettingsPath, settings, error)) {
        QMessageBox::critical(
            this, tr("Settings"),
            tr("The settings were not saved. %1").arg(QString::fromStdString(error)));
        return;
    }
    m_config.Settings = settings;
    m_host.AtmosphericPressure = settings.AtmosphericPressure;
    statusBar()->showMessage(tr("Settings saved."));
}

void CMainWindow::OpenProjectFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Project"), m_session ? Q(m_session->Files().Folder) : QDir::homePath());
    if (!folder.isEmpty()) {
        OpenProject(folder);
    }
}

void CMainWindow::OpenSampleProject() {
    const std::wstring folder = SampleProjectFolder();
    try {
        EnsureSampleProject(folder, m_config.Settings.DatabasePassword);
    } catch (const CDbError& e) {
        QMessageBox::critical(this, windowTitle(),
                              tr("Cannot create the sample project: %1").arg(Q(e.Text())));
        return;
    }
    OpenProject(Q(folder));
}

void CMainWindow::ShowHelpContents() {
    const std::wstring index = HelpPagePath(m_config.HelpFolder + L"/index.html", 0);
    CHelpViewer::ShowPage(index, 0);
}

void CMainWindow::ShowAbout() {
    QMessageBox::about(
        this, tr("About Intake"),
        tr("<p><b>Intake</b> %1</p><p>The host application of the Intake component: it opens "
           "a project and calls the component's editors for processes, steps and unit "
           "procedures.</p>")
            .arg(QApplication::applicationVersion()));
}

QWidget* CMainWindow::TreeWithFilter() {
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_filter = new QLineEdit(holder);
    m_filter->setObjectName(QStringLiteral("treeFilter"));
    m_filter->setPlaceholderText(tr("Filter the tree by name (Ctrl+F)"));
    m_filter->setClearButtonEnabled(true);
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString& text) { ApplyTreeFilter(*m_view, text); });
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, m_filter, [this] {
        m_filter->setFocus();
        m_filter->selectAll();
    });
    addAction(find);
    layout->addWidget(m_filter);
    layout->addWidget(m_view);
    return holder;
}

void CMainWindow::BuildFlowView() {
    m_flow = new CFlowPanel(this);
    auto* dock = new QDockWidget(tr("Process Flow"), this);
    dock->setObjectName(QStringLiteral("flowDock"));
    dock->setWidget(m_flow);
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    resizeDocks({dock}, {360}, Qt::Horizontal);
    // The selection is one: a click on a box selects the step in the tree.
    connect(m_flow, &CFlowPanel::StepClicked, this,
            [this](int32_t processID, int32_t stepID) { SelectItem(processID, stepID); });
}

void CMainWindow::ShowFlow() {
    if (m_flow == nullptr) {
        return;
    }
    const CSelection s = Selected();
    m_flow->Show(m_session.get(), m_tree, s.ProcessID, s.StepID,
                 m_config.Settings.DatabasePassword);
}

bool CMainWindow::ExportFlowPicture(const QString& path) {
    return Export(path, /*report*/ false);
}

bool CMainWindow::ExportProcessReport(const QString& path) {
    return Export(path, /*report*/ true);
}

bool CMainWindow::Export(const QString& path, bool report) {
    QString error;
    if (m_flow == nullptr || Selected().ProcessID < 0 ||
        !(report ? SaveProcessReport(*m_flow->View(), path, error)
                 : SaveFlowPicture(*m_flow->View(), path, error))) {
        statusBar()->showMessage(error.isEmpty() ? tr("No process is selected.") : error);
        return false;
    }
    const QString what = report ? tr("the process report") : tr("the flow picture");
    statusBar()->showMessage(tr("Saved %1 in %2.").arg(what, Shown(path)));
    std::printf("intake-host: exported %s to %s\n", what.toLocal8Bit().constData(),
                path.toLocal8Bit().constData());
    std::fflush(stdout);
    return true;
}

void CMainWindow::PrintProcessReport(QPagedPaintDevice& device) {
    if (m_flow != nullptr) {
        intake::host::PrintProcessReport(*m_flow->View(), device);
    }
}

void CMainWindow::ExportAs(bool report) {
    const QString name = Q(m_flow->View()->Flow().Name);
    const QString path = QFileDialog::getSaveFileName(
        this, report ? tr("Export the Process Report") : tr("Export the Process Flow Picture"),
        QDir(m_folder).filePath(name + (report ? QStringLiteral(".pdf") : QStringLiteral(".svg"))),
        report ? tr("PDF documents (*.pdf);;HTML pages (*.html)")
               : tr("SVG pictures (*.svg);;PNG pictures (*.png)"));
    if (!path.isEmpty()) {
        Export(path, report);
    }
}

void CMainWindow::PrintProcessReportDialog() {
    if (Selected().ProcessID < 0) {
        return;
    }
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print the Process Report"));
    if (dialog.exec() == QDialog::Accepted) {
        PrintProcessReport(printer);
        statusBar()->showMessage(tr("Printed the process report."));
    }
}

} // namespace intake::host
