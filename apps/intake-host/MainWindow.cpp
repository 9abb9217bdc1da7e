#include "MainWindow.h"

#include "FlowExport.h"
#include "FlowPanel.h"
#include "HelpViewer.h"
#include "HostPaths.h"
#include "MaterialBrowser.h"
#include "ProjectCommand.h"
#include "ProjectEdits.h"
#include "ServerAddress.h"
#include "ServerProjectDialog.h"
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
#include <QFontMetrics>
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
#include <QSocketNotifier>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cstdio>

namespace intake::host {
namespace {

enum ItemKind { ProcessItem = 1, StepItem, UnitProcedureItem };
// The roles count up from Qt::UserRole, so they do not collide with the roles Qt uses for text,
// colour and the like.
enum Role { KindRole = Qt::UserRole, ProcessRole, StepRole, UnitProcedureRole };
// The order must match the header labels set in the constructor and the text lists that Fill hands
// to NewItem.
enum Column { NameColumn, VersionColumn, OrderColumn, IdColumn };

QString Q(const std::wstring& text) {
    return QString::fromStdWString(text);
}

// Makes a row that carries its full path of IDs, with -1 for the levels below it. A step 7 of
// process 3 gets 3, 7, -1, so a command can find the parents without walking up the tree. The data
// sits in the name column whichever column is clicked, and IntOf reads it there.
QTreeWidgetItem* NewItem(ItemKind kind, int32_t process, int32_t step, int32_t procedure,
                         const QStringList& texts) {
    auto* item = new QTreeWidgetItem(texts);
    item->setData(NameColumn, KindRole, kind);
    item->setData(NameColumn, ProcessRole, process);
    item->setData(NameColumn, StepRole, step);
    item->setData(NameColumn, UnitProcedureRole, procedure);
    return item;
}

// A null item gives -1, the same value as a level that is not there, so callers of Selected() need
// no separate test for an empty selection.
int32_t IntOf(const QTreeWidgetItem* item, int role) {
    return item == nullptr ? -1 : item->data(NameColumn, role).toInt();
}

// The program's icon, drawn here so that it needs no image plugin: a project tree on blue.
QIcon ApplicationIcon() {
    // The picture is laid out on a grid of 64 by 64 units and drawn afresh at each size, which
    // keeps its edges sharper than shrinking one large pixmap would.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Dividing by 64.0 keeps the fraction: at 16 pixels the scale is 0.25, so the 56-unit
        // square becomes 14 pixels wide with a 1-pixel margin. An integer division would give 0
        // there.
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
        // Painting must be finished before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A folder as the user knows it: the home folder written "~". A server address as it is.
QString Shown(const QString& folder) {
    // The slash at the end keeps a longer folder name from matching. With the home /home/user,
    // /home/user/p becomes ~/p while /home/user2/p stays as it is. The home folder itself, having
    // no slash after it, is also shown in full.
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString native = QDir::toNativeSeparators(folder);
    return native.startsWith(home) ? QStringLiteral("~/") + native.mid(home.size()) : native;
}

// An empty path means nothing is remembered, and the null answer lets callers test for that.
// QSettings writes pending changes when it is destroyed, so values set by a caller reach the file
// when its pointer goes out of scope.
std::unique_ptr<QSettings> StateFile(const std::wstring& path) {
    if (path.empty()) {
        return nullptr;
    }
    return std::make_unique<QSettings>(Q(path), QSettings::IniFormat);
}

constexpr int kRecentProjects = 10;

// The mark of a step that more than one process links: two chain links, drawn here so that it
// needs no icon theme.
QIcon LinkedStepIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x2f, 0x6f, 0x8f), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(1.5, 5, 8, 6), 3, 3);
    painter.drawRoundedRect(QRectF(6.5, 5, 8, 6), 3, 3);
    painter.end();
    return QIcon(pixmap);
}

// Where the step's database is, or why it is not open.
QString StepFileText(const CProjectSession& session, int32_t stepID) {
    switch (session.StepState(stepID)) {
    case StepFileState::Open:
        return Shown(Q(session.Files().StepFile(stepID)));
    case StepFileState::NotOpened:
        return CMainWindow::tr("%1, opened when the step is expanded or selected")
            .arg(Shown(Q(session.Files().StepFile(stepID))));
    default:
        return Q(session.StepError(stepID));
    }
}

// A step's item as the session knows its database: whether it may have unit procedures below
// it yet to be read, whether its file failed, and whether other processes link it too.
void MarkStepItem(QTreeWidgetItem* item, const CStepNode& step, const CProjectSession& session,
                  const QPalette& palette) {
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (!step.IsStart() && step.Order >= 0) {
        flags |= Qt::ItemIsDragEnabled;
    }
    item->setFlags(flags);
    const StepFileState state = session.StepState(step.StepID);
    QStringList tips;
    if (state == StepFileState::Missing || state == StepFileState::Unreadable) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        item->setForeground(NameColumn, palette.brush(QPalette::Disabled, QPalette::Text));
        tips << Q(session.StepError(step.StepID));
    } else if (!step.DatabaseOpen) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
    if (!step.AlsoIn.empty()) {
        item->setIcon(NameColumn, LinkedStepIcon());
        tips << CMainWindow::tr("also in: %1").arg(Q(JoinTexts(step.AlsoIn)));
    }
    if (!tips.isEmpty()) {
        item->setToolTip(NameColumn, tips.join(QLatin1Char('\n')));
    }
}

} // namespace

CMainWindow::CMainWindow(CHostApplication& host, CHostConfig config)
    : m_host(host), m_config(std::move(config)), m_view(new CProjectTreeView(this)),
      m_details(new QLabel(this)), m_projectLabel(new QLabel(this)),
      m_context(std::make_shared<intake::CIntakeContext>(&m_host, &m_sessionManager)) {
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
        const QString start =
            tr("START begins every process: it cannot be edited, moved or deleted.");
        if (const CStepNode* step = SelectedStep();
            step != nullptr && step->IsStart() && Selected().UnitProcedureID < 0) {
            statusBar()->showMessage(start);
        } else if (statusBar()->currentMessage() == start) {
            statusBar()->clearMessage();
        }
    });
    connect(m_view, &QTreeWidget::itemActivated, this, [this] { EditSelected(); });
    // A step's database is opened when the user expands or selects the step, not before.
    connect(m_view, &QTreeWidget::itemExpanded, this, &CMainWindow::OpenStepItem);
    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OpenStepItem(item); });
    connect(static_cast<CProjectTreeView*>(m_view), &CProjectTreeView::ItemDropped, this,
            &CMainWindow::StepDropped);
    m_undo = new QUndoStack(this);
    m_watch = new QTimer(this);
    m_watch->setInterval(500);
    connect(m_watch, &QTimer::timeout, this, [this] { RefreshIfChangedElsewhere(); });
    m_watch->start();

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
    // The tree's columns ask for more than their share: the details keep two fifths, so that
    // their paths and names are not broken into a word a line beside the flow view.
    splitter->setSizes({3000, 2000});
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

// A free function, so the last folder can be asked for before a window exists. The key must stay
// the same as the one SaveWindowState writes.
QString LastProjectFolder(const std::wstring& statePath) {
    const auto state = StateFile(statePath);
    return state ? state->value(QStringLiteral("project/last")).toString() : QString();
}

void CMainWindow::closeEvent(QCloseEvent* event) {
    SaveWindowState();
    QMainWindow::closeEvent(event);
}

// Called on closing and after each successful opening, so the last project is remembered even if
// the program ends without closing the window. With no project open the stored folder is left
// alone.
void CMainWindow::SaveWindowState() const {
    if (const auto state = StateFile(m_config.StatePath)) {
        state->setValue(QStringLiteral("window/geometry"), saveGeometry());
        if (!m_folder.isEmpty()) {
            state->setValue(QStringLiteral("project/last"), m_folder);
        }
    }
}

namespace {

// The window's title: the project's name, and on a server where its database is. The desktop
// adds the program's name: "Sample Project — Intake".
QString ProjectTitle(const CProjectSession& session) {
    if (!session.Files().OnServer) {
        return Q(session.ProjectName());
    }
    return CMainWindow::tr("%1 (%2)").arg(Q(session.ProjectName()),
                                          Q(ServerTitle(session.Files().Folder)));
}

} // namespace

CMainWindow::~CMainWindow() {
    m_commits.reset();
    m_entry.reset();
    m_session.reset();
    if (m_host.MainWindow == this) {
        m_host.MainWindow = nullptr;
    }
}

// For commands without a result. The editor commands return an outcome and so do not fit this slot
// type; BuildActions connects them through lambdas instead.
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
    AddAction(file, tr("Open Ser&ver Project..."), QKeySequence(tr("Ctrl+Shift+O")),
              &CMainWindow::OpenServerProject);
    AddAction(file, tr("Open &Sample Project"), {}, &CMainWindow::OpenSampleProject);
    m_reload = AddAction(file, tr("&Reload"), QKeySequence(Qt::Key_F5), &CMainWindow::Reload);
    file->addSeparator();
    QMenu* exports = file->addMenu(tr("E&xport")); // E is Open Recent's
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
    BuildProjectActions(file, process, step, unit);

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
    m_commits.reset(); // it watches the listener of the session that goes
    m_undo->clear();   // its changes belong to the project that was open
    m_entry.reset();   // the component's kept connections belong to it too
    m_session.reset(); // one session at a time holds the host's values and step registry
    m_tree = {};
    try {
        CSessionOptions options;
        options.Password = m_config.Settings.DatabasePassword;
        options.HelpFolder = m_config.HelpFolder;
        options.WorkFolder = m_config.WorkFolder;
        options.AtmosphericPressure = m_config.Settings.AtmosphericPressure;
        m_session = std::make_unique<CProjectSession>(m_host, folder.toStdWString(), options);
        m_entry = std::make_unique<CIntakeExport>(m_context);
        WatchCommits();
        return true;
    } catch (const CDbError& e) {
        failure = Q(e.Text());
        return false;
    }
}

bool CMainWindow::OpenProject(const QString& given, QString* error) {
    const bool onServer = CConnectString::IsServer(given.toStdWString());
    if (onServer) {
        // Said without the address: a refused one may hold a password.
        if (const QString refusal = CServerProjectDialog::Refusal(given); !refusal.isEmpty()) {
            return Failed(tr("Cannot open the server project: %1").arg(refusal), error);
        }
    }
    // A project's file (Project.db, as the desktop hands it over) stands for its folder.
    const QFileInfo file(given);
    const QString folder = !onServer && file.isFile() ? file.absolutePath() : given;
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
        setWindowTitle(m_session ? ProjectTitle(*m_session) : QString());
        m_projectLabel->setText(m_session ? Shown(m_folder) : QString());
        return Failed(failure, error);
    }
    m_folder = folder;
    setWindowTitle(ProjectTitle(*m_session));
    m_projectLabel->setText(Shown(folder));
    Reload();
    const int processes = static_cast<int>(m_tree.Processes.size());
    const qlonglong steps = m_session->StepCount();
    statusBar()->showMessage(
        tr("Opened the project in %1: %2, %3.")
            .arg(Shown(folder),
                 processes == 1 ? tr("1 process") : tr("%1 processes").arg(processes),
                 steps == 1 ? tr("1 step") : tr("%1 steps").arg(steps)));
    RememberProject(folder);
    std::printf("intake-host: opened %s", ToUtf8(FormatProjectTree(m_tree)).c_str());
    std::fflush(stdout);
    SaveWindowState();
    return true;
}

void CMainWindow::Reload() {
    if (m_session != nullptr) {
        m_session->ForgetFailedSteps(); // a file put right since is read now
    }
    LoadTree();
    Fill(Selected());
}

void CMainWindow::LoadTree() {
    if (m_session != nullptr) {
        try {
            m_tree = LoadProjectTree(m_session->ProjectDB(), m_session->ProjectID(),
                                     [this](int32_t id) { return m_session->OpenedStepDB(id); });
        } catch (const CDbError& e) {
            statusBar()->showMessage(tr("Cannot read the project: %1").arg(Q(e.Text())));
        }
    }
}

void CMainWindow::Fill(const CSelection& select) {
    const QSignalBlocker blocker(m_view);
    // The steps the user had expanded, and the processes collapsed, stay so.
    std::vector<CSelection> expanded, collapsed;
    for (QTreeWidgetItemIterator it(m_view); *it != nullptr; ++it) {
        const int kind = (*it)->data(NameColumn, KindRole).toInt();
        if (kind == StepItem && (*it)->isExpanded()) {
            expanded.push_back({IntOf(*it, ProcessRole), IntOf(*it, StepRole)});
        } else if (kind == ProcessItem && !(*it)->isExpanded()) {
            collapsed.push_back({IntOf(*it, ProcessRole)});
        }
    }
    m_view->clear();
    qsizetype widest[IdColumn + 1] = {};
    for (const CProcessNode& process : m_tree.Processes) {
        auto* processItem =
            NewItem(ProcessItem, process.ProcessID, -1, -1,
                    {Q(process.Name), Q(process.Version), {}, QString::number(process.ProcessID)});
        processItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
        for (const CStepNode& step : process.Steps) {
            auto* stepItem = NewItem(StepItem, process.ProcessID, step.StepID, -1,
                                     {Q(step.Name), Q(step.Version),
                                      step.Order < 0 ? QString() : QString::number(step.Order),
                                      QString::number(step.StepID)});
            MarkStepItem(stepItem, step, *m_session, palette());
            processItem->addChild(stepItem);
            AddUnitProcedureItems(stepItem, step);
            for (int c = VersionColumn; c <= IdColumn; ++c) {
                widest[c] = std::max(widest[c], stepItem->text(c).size());
            }
        }
        for (int c = VersionColumn; c <= IdColumn; ++c) {
            widest[c] = std::max(widest[c], processItem->text(c).size());
        }
        // Added with its steps, the process is one insertion into the view, not one a step.
        m_view->addTopLevelItem(processItem);
    }
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* processItem = m_view->topLevelItem(i);
        processItem->setExpanded(std::none_of(collapsed.begin(), collapsed.end(), [&](auto& c) {
            return c.ProcessID == IntOf(processItem, ProcessRole);
        }));
    }
    for (const CSelection& step : expanded) {
        if (QTreeWidgetItem* item = Find(step)) {
            OpenStepItem(item);
            item->setExpanded(true);
        }
    }
    ApplyTreeFilter(*m_view, m_filter->text());
    // Wide enough for the header and the longest text: measured once, not row by row.
    const QFontMetrics metrics(m_view->font());
    for (int c = VersionColumn; c <= IdColumn; ++c) {
        const QString sample(std::max(widest[c], qsizetype{1}), QLatin1Char('0'));
        m_view->setColumnWidth(c,
                               std::max(metrics.horizontalAdvance(sample),
                                        metrics.horizontalAdvance(m_view->headerItem()->text(c))) +
                                   2 * metrics.averageCharWidth());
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

// All three IDs must match, -1 included, so 3, -1, -1 finds the row of process 3 and not one of
// its steps.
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

// Setting the current item also selects it, and the resulting signal updates the actions and
// details. When nothing is found the selection stays as it was.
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

// An ID that the tree does not hold gives a default-made reference, not an error.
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
    // START has nothing to edit: it is the sentinel every process begins with.
    m_editStep->setEnabled(open && s.StepID >= 0 && (step == nullptr || !step->IsStart()));
    m_newUnitProcedure->setEnabled(open && s.StepID >= 0);
    m_editUnitProcedure->setEnabled(open && s.UnitProcedureID >= 0);
    m_reload->setEnabled(open);
    m_exportPicture->setEnabled(open && s.ProcessID >= 0);
    m_exportReport->setEnabled(open && s.ProcessID >= 0);
    m_print->setEnabled(open && s.ProcessID >= 0);
    m_materials->setEnabled(open);
    m_cells->setEnabled(open);
    const CUnitProcedureNode* procedure = nullptr;
    if (step != nullptr) {
        for (const CUnitProcedureNode& p : step->UnitProcedures) {
            procedure = p.UnitProcedureID == s.UnitProcedureID ? &p : procedure;
        }
    }
    const bool stepItem = s.StepID >= 0 && s.UnitProcedureID < 0;
    m_deleteProcess->setEnabled(open && s.ProcessID >= 0);
    m_deleteStep->setEnabled(open && stepItem && step != nullptr && !step->IsStart());
    m_deleteUnitProcedure->setEnabled(open && procedure != nullptr && procedure->Name != L"START");
    m_deleteSelected->setEnabled(s.UnitProcedureID >= 0 ? m_deleteUnitProcedure->isEnabled()
                                 : stepItem             ? m_deleteStep->isEnabled()
                                                        : m_deleteProcess->isEnabled());
    const CProcessNode* process = m_tree.FindProcess(s.ProcessID);
    const bool movable = open && stepItem && step != nullptr && !step->IsStart() &&
                         step->Order >= 0 && process != nullptr;
    m_moveUp->setEnabled(movable && step->Order > 1);
    m_moveDown->setEnabled(
        movable && std::any_of(process->Steps.begin(), process->Steps.end(),
                               [&](const CStepNode& other) { return other.Order > step->Order; }));
}

void CMainWindow::ShowDetails() {
    ShowFlow();
    if (m_session == nullptr) {
        m_details->setText(tr("No project is open. Use File > Open Project."));
        return;
    }
    QString html = tr("<h3>%1</h3>").arg(Q(m_session->ProjectName()).toHtmlEscaped());
    html +=
        (m_session->Files().OnServer ? tr("<p>Server database: %1</p>") : tr("<p>Folder: %1</p>"))
            .arg(Shown(Q(m_session->Files().Folder)).toHtmlEscaped());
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
            html += tr("<p><b>Step</b> %1, version %2 (ID %3), order %4<br>Database: %5</p>")
                        .arg(Q(step.Name).toHtmlEscaped(), Q(step.Version).toHtmlEscaped())
                        .arg(step.StepID)
                        .arg(step.Order < 0 ? tr("not placed") : QString::number(step.Order))
                        .arg(StepFileText(*m_session, step.StepID).toHtmlEscaped());
            if (!step.AlsoIn.empty()) {
                html += tr("<p>Also in: %1</p>").arg(Q(JoinTexts(step.AlsoIn)).toHtmlEscaped());
            }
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
    if (outcome.Saved()) {
        // The host's undo works on the rows as its commands left them; a save of the
        // component's has rewritten them since.
        m_undo->clear();
    }
    if (m_session != nullptr) {
        m_session->ChangedElsewhere(); // what the component wrote is no other host's
    }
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
    // The returned pointer points into m_tree and becomes invalid when LoadTree or OpenSession
    // replaces the tree, so use it before calling Finish.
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
    const CCallOutcome outcome = intake::host::NewProcess(Entry(), m_config.WorkFolder);
    return Finish(outcome, outcome.Saved() ? CSelection{outcome.ID} : Selected());
}

CCallOutcome CMainWindow::EditProcess() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.ProcessID < 0) {
        return {};
    }
    return Finish(intake::host::EditProcess(Entry(), s.ProcessID, m_config.WorkFolder), s);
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
        Entry(), ProcessOf(s.ProcessID), position, relative ? s.StepID : -1, m_config.WorkFolder);
    return Finish(outcome,
                  outcome.Saved() && outcome.ID >= 0 ? CSelection{s.ProcessID, outcome.ID} : s);
}

CCallOutcome CMainWindow::EditStep() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.StepID < 0) {
        return {};
    }
    if (const CStepNode* step = SelectedStep(); step != nullptr && step->IsStart()) {
        statusBar()->showMessage(tr("START begins every process: it has nothing to edit."));
        return {};
    }
    return Finish(
        intake::host::EditStep(Entry(), ProcessOf(s.ProcessID), s.StepID, m_config.WorkFolder),
        {s.ProcessID, s.StepID});
}

CCallOutcome CMainWindow::NewUnitProcedure() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.StepID < 0) {
        return {};
    }
    const CCallOutcome outcome = intake::host::NewUnitProcedure(Entry(), s.StepID);
    return Finish(outcome, outcome.Saved() ? CSelection{s.ProcessID, s.StepID, outcome.ID} : s);
}

CCallOutcome CMainWindow::EditUnitProcedure() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.UnitProcedureID < 0) {
        return {};
    }
    return Finish(intake::host::EditUnitProcedure(Entry(), s.StepID, s.UnitProcedureID), s);
}

// Tests the deepest level first, because a unit procedure's row also carries the IDs of its step
// and process.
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

// Answers 1 for a message it handles and 0 for others. The two pick messages carry an ID in wParam
// and return after the material browser has been closed.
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
    Entry(); // the material service lives with the session's entry object
    CMaterialBrowser browser(type, selected, parent != nullptr ? parent : this);
    browser.exec();
}

void CMainWindow::ShowSettings() {
    CSettingsDialog dialog(m_config.Settings, QString::fromStdString(m_config.SettingsPath), this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const CHostSettings settings = dialog.Settings();
    std::string error;
    // An empty path skips the write and counts as a failure. The settings in memory change only
    // after the file has been written, so the two do not drift apart on an error.
    if (m_config.SettingsPath.empty() || !SaveSettings(m_config.SettingsPath, settings, error)) {
        QMessageBox::critical(
            this, tr("Settings"),
            tr("The settings were not saved. %1").arg(QString::fromStdString(error)));
        return;
    }
    m_config.Settings = settings;
    // The host's value changes at once. The session that is open keeps the options it was created
    // with.
    m_host.AtmosphericPressure = settings.AtmosphericPressure;
    statusBar()->showMessage(tr("Settings saved."));
}

void CMainWindow::OpenProjectFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Open Project"),
        m_session && !m_session->Files().OnServer ? Q(m_session->Files().Folder)
                                                  : QDir::homePath());
    if (!folder.isEmpty()) {
        OpenProject(folder);
    }
}

void CMainWindow::OpenServerProject() {
    QStringList servers;
    for (const QString& recent : RecentProjects()) {
        if (CConnectString::IsServer(recent.toStdWString())) {
            servers << recent;
        }
    }
    CServerProjectDialog dialog(servers, this);
    if (dialog.exec() == QDialog::Accepted) {
        OpenProject(dialog.Address());
    }
}

void CMainWindow::WatchCommits() {
    const int socket = m_session->CommitSocket();
    if (socket < 0) {
        return;
    }
    m_commits = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(m_commits.get(), &QSocketNotifier::activated, this, [this] {
        // Heard at once, even while an editor is open; the tree is read when it can be (or at
        // the watch's next tick).
        m_session->HearCommits();
        DropLostWatch();
        RefreshIfChangedElsewhere();
    });
}

void CMainWindow::DropLostWatch() {
    if (m_commits != nullptr && (m_session == nullptr || m_session->CommitSocket() < 0)) {
        // The listener lost its connection (the session says so): nothing more to watch. Its
        // notifier may be the one whose signal runs now.
        m_commits->setEnabled(false);
        m_commits.release()->deleteLater();
    }
}

void CMainWindow::OpenSampleProject() {
    const std::wstring folder = SampleProjectFolder();
    try {
        // Uses the same password that OpenSession will pass when opening the folder. If this step
        // fails, the project now open has not been touched.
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
    OpenStepsOfSelectedProcess();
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

void CMainWindow::BuildProjectActions(QMenu* file, QMenu* process, QMenu* step, QMenu* unit) {
    const QList<QAction*> fileActions = file->actions();
    QAction* newProject = new QAction(tr("&New Project..."), this);
    newProject->setShortcut(QKeySequence(tr("Ctrl+Shift+N")));
    connect(newProject, &QAction::triggered, this, &CMainWindow::ChooseNewProjectFolder);
    file->insertAction(fileActions.value(0), newProject);
    m_recent = new QMenu(tr("Open R&ecent"), this);
    m_recent->setObjectName(QStringLiteral("recentProjects"));
    connect(m_recent, &QMenu::aboutToShow, this, &CMainWindow::FillRecentMenu);
    file->insertMenu(fileActions.value(1), m_recent);

    QMenu* edit = new QMenu(tr("&Edit"), this);
    menuBar()->insertMenu(process->menuAction(), edit);
    QAction* undo = m_undo->createUndoAction(this, tr("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = m_undo->createRedoAction(this, tr("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    const auto command = [this](QMenu* menu, const QString& text, const QKeySequence& key,
                                auto call) {
        QAction* action = menu->addAction(text);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [this, call] { (this->*call)(); });
        return action;
    };
    m_deleteSelected =
        command(edit, tr("&Delete..."), QKeySequence(Qt::Key_Delete), &CMainWindow::DeleteSelected);
    process->addSeparator();
    m_deleteProcess = command(process, tr("&Delete Process..."), QKeySequence(tr("Ctrl+Shift+Del")),
                              &CMainWindow::DeleteProcess);
    step->addSeparator();
    m_moveUp = step->addAction(tr("Move Step &Up"));
    m_moveUp->setShortcut(QKeySequence(tr("Ctrl+Shift+Up")));
    connect(m_moveUp, &QAction::triggered, this, [this] { MoveSelectedStep(-1); });
    m_moveDown = step->addAction(tr("Move Step &Down"));
    m_moveDown->setShortcut(QKeySequence(tr("Ctrl+Shift+Down")));
    connect(m_moveDown, &QAction::triggered, this, [this] { MoveSelectedStep(+1); });
    m_deleteStep = command(step, tr("&Remove Step from Process..."), QKeySequence(tr("Ctrl+Del")),
                           &CMainWindow::DeleteStep);
    unit->addSeparator();
    m_deleteUnitProcedure =
        command(unit, tr("&Delete Unit Procedure..."), QKeySequence(tr("Shift+Del")),
                &CMainWindow::DeleteUnitProcedure);
}

CIntakeExport& CMainWindow::Entry() {
    if (m_entry == nullptr) {
        m_entry = std::make_unique<CIntakeExport>(m_context);
    }
    return *m_entry;
}

void CMainWindow::OpenStepItem(QTreeWidgetItem* item) {
    if (m_session == nullptr || item == nullptr ||
        item->data(NameColumn, KindRole).toInt() != StepItem) {
        return;
    }
    CStepNode* step = m_tree.FindStep(IntOf(item, ProcessRole), IntOf(item, StepRole));
    if (step == nullptr || step->DatabaseOpen) {
        return;
    }
    CDatabase* db = m_session->StepDB(step->StepID);
    if (db != nullptr) {
        try {
            step->UnitProcedures = LoadUnitProcedures(*db, step->StepID);
            step->DatabaseOpen = true;
        } catch (const CDbError& e) {
            statusBar()->showMessage(tr("Cannot read the step's database: %1").arg(Q(e.Text())));
        }
    } else {
        statusBar()->showMessage(Q(m_session->StepError(step->StepID)));
    }
    MarkStepItem(item, *step, *m_session, palette());
    AddUnitProcedureItems(item, *step);
    if (step->DatabaseOpen) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (m_view->currentItem() == item) {
        UpdateActions();
        ShowDetails();
    }
}

void CMainWindow::AddUnitProcedureItems(QTreeWidgetItem* stepItem, const CStepNode& step) {
    for (const CUnitProcedureNode& procedure : step.UnitProcedures) {
        QTreeWidgetItem* item = NewItem(
            UnitProcedureItem, IntOf(stepItem, ProcessRole), step.StepID, procedure.UnitProcedureID,
            {Q(procedure.Name), {}, {}, QString::number(procedure.UnitProcedureID)});
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
        stepItem->addChild(item);
    }
}

bool CMainWindow::Confirm(const QString& question) {
    if (m_confirm) {
        return m_confirm(question);
    }
    return QMessageBox::question(this, tr("Delete"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void CMainWindow::Reported(const std::wstring& text, bool failed) {
    std::printf("intake-host: %s\n", ToUtf8(text).c_str());
    std::fflush(stdout);
    if (m_session != nullptr) {
        m_session->ChangedElsewhere(); // the host's own change, not another host's
    }
    LoadTree();
    Fill(Selected());
    statusBar()->showMessage(Q(text));
    if (failed && isVisible()) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(), Q(text));
    }
}

bool CMainWindow::Apply(const std::function<CProjectChange()>& perform, const CSelection& select) {
    CProjectChange change;
    try {
        change = perform();
    } catch (const CDbError& e) {
        Reported(e.Text(), true);
        return false;
    }
    const std::wstring summary = change.Summary;
    m_undo->push(new CProjectCommand(
        std::move(change), perform,
        [this](const CProjectChange& done) { UndoChange(*m_session, done); },
        [this](const std::wstring& text, bool failed) { Reported(text, failed); }));
    std::printf("intake-host: %s\n", ToUtf8(summary).c_str());
    std::fflush(stdout);
    m_session->ChangedElsewhere();
    LoadTree();
    Fill(select);
    statusBar()->showMessage(Q(summary));
    return true;
}

bool CMainWindow::Agreed(const std::function<CDeletePlan()>& plan) {
    try {
        const CDeletePlan planned = plan();
        if (!planned.Allowed) {
            statusBar()->showMessage(Q(planned.Refusal));
            return false;
        }
        return Confirm(Q(planned.Question));
    } catch (const CDbError& e) {
        statusBar()->showMessage(Q(e.Text()));
        return false;
    }
}

bool CMainWindow::DeleteSelected() {
    const CSelection s = Selected();
    if (s.UnitProcedureID >= 0) {
        return DeleteUnitProcedure();
    }
    return s.StepID >= 0 ? DeleteStep() : DeleteProcess();
}

bool CMainWindow::DeleteProcess() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.ProcessID < 0) {
        return false;
    }
    const int32_t processID = s.ProcessID;
    if (!Agreed([&] { return PlanDeleteProcess(*m_session, processID); })) {
        return false;
    }
    return Apply([this, processID] { return intake::host::DeleteProcess(*m_session, processID); },
                 {});
}

bool CMainWindow::DeleteStep() {
    const CSelection s = Selected();
    const CStepNode* step = SelectedStep();
    if (m_session == nullptr || step == nullptr) {
        return false;
    }
    const int32_t processID = s.ProcessID;
    const int32_t stepID = s.StepID;
    CSelection next{processID};
    // The step before it keeps the selection.
    for (const CStepNode& other : m_tree.FindProcess(processID)->Steps) {
        if (other.Order >= 0 && other.Order == step->Order - 1) {
            next.StepID = other.StepID;
        }
    }
    if (!Agreed([&] { return PlanDeleteStepLink(*m_session, processID, stepID); })) {
        return false;
    }
    return Apply(
        [this, processID, stepID] { return DeleteStepLink(*m_session, processID, stepID); }, next);
}

bool CMainWindow::DeleteUnitProcedure() {
    const CSelection s = Selected();
    if (m_session == nullptr || s.UnitProcedureID < 0) {
        return false;
    }
    const int32_t stepID = s.StepID;
    const int32_t procedureID = s.UnitProcedureID;
    if (!Agreed([&] { return PlanDeleteUnitProcedure(*m_session, stepID, procedureID); })) {
        return false;
    }
    return Apply(
        [this, stepID, procedureID] {
            return intake::host::DeleteUnitProcedure(*m_session, stepID, procedureID);
        },
        {s.ProcessID, stepID});
}

bool CMainWindow::MoveSelectedStep(int by) {
    const CStepNode* step = SelectedStep();
    if (step == nullptr || step->Order < 0) {
        return false;
    }
    return MoveStep(Selected().ProcessID, step->StepID, step->Order + by);
}

bool CMainWindow::MoveStep(int32_t processID, int32_t stepID, int64_t order) {
    if (m_session == nullptr) {
        return false;
    }
    return Apply([this, processID, stepID,
                  order] { return intake::host::MoveStep(*m_session, processID, stepID, order); },
                 {processID, stepID});
}

void CMainWindow::StepDropped(QTreeWidgetItem* moved, QTreeWidgetItem* target,
                              CProjectTreeView::DropPlace place) {
    if (moved->data(NameColumn, KindRole).toInt() != StepItem) {
        return;
    }
    const int32_t processID = IntOf(moved, ProcessRole);
    if (IntOf(target, ProcessRole) != processID) {
        statusBar()->showMessage(tr("Steps move within their process."));
        return;
    }
    QTreeWidgetItem* processItem = moved->parent();
    const int from = processItem->indexOfChild(moved);
    int64_t to = processItem->childCount(); // onto the process: the end
    if (target->data(NameColumn, KindRole).toInt() == UnitProcedureItem) {
        target = target->parent();
        place = CProjectTreeView::DropPlace::Onto;
    }
    if (target != processItem) {
        const int at = processItem->indexOfChild(target);
        const bool above = place == CProjectTreeView::DropPlace::Above;
        // The place counted without the moved step, as the move counts it.
        to = above ? (at < from ? at : at - 1) : (at < from ? at + 1 : at);
    }
    if (to != from) {
        // After the drop has returned: the move fills the tree anew, items of the drag too.
        const int32_t stepID = IntOf(moved, StepRole);
        QMetaObject::invokeMethod(
            this, [this, processID, stepID, to] { MoveStep(processID, stepID, to); },
            Qt::QueuedConnection);
    }
}

QStringList CMainWindow::RecentProjects() const {
    const auto state = StateFile(m_config.StatePath);
    return state ? state->value(QStringLiteral("project/recent")).toStringList() : QStringList();
}

void CMainWindow::RememberProject(const QString& folder) {
    const auto state = StateFile(m_config.StatePath);
    if (state == nullptr) {
        return;
    }
    QStringList recent = state->value(QStringLiteral("project/recent")).toStringList();
    recent.removeAll(folder);
    recent.prepend(folder);
    state->setValue(QStringLiteral("project/recent"), recent.mid(0, kRecentProjects));
}

void CMainWindow::FillRecentMenu() {
    m_recent->clear();
    const QStringList recent = RecentProjects();
    for (int i = 0; i < recent.size(); ++i) {
        const QString folder = recent[i];
        // &1 to &9, then &0 for the tenth.
        QAction* action =
            m_recent->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(Shown(folder)));
        action->setToolTip(folder);
        connect(action, &QAction::triggered, this, [this, folder] { OpenProject(folder); });
    }
    if (recent.isEmpty()) {
        m_recent->addAction(tr("No recent projects"))->setEnabled(false);
    }
}

void CMainWindow::ChooseNewProjectFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("New Project: choose an empty folder"), QDir::homePath());
    if (!folder.isEmpty()) {
        NewProject(folder);
    }
}

bool CMainWindow::Failed(const QString& failure, QString* error) {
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

bool CMainWindow::NewProject(const QString& folder, QString* error) {
    try {
        CreateBlankProject(folder.toStdWString(), m_config.Settings.DatabasePassword);
    } catch (const CDbError& e) {
        const QString failure = tr("Cannot make a project in %1: %2").arg(folder, Q(e.Text()));
        return Failed(failure, error);
    }
    return OpenProject(folder, error);
}

bool CMainWindow::RefreshIfChangedElsewhere() {
    // Not while an editor, a dialog or a drag is under way: they hold items of the tree.
    if (m_session == nullptr || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr || m_host.WaitCursorCount() > 0 ||
        static_cast<CProjectTreeView*>(m_view)->Dragging()) {
        return false;
    }
    try {
        const bool changed = m_session->ChangedElsewhere();
        DropLostWatch();
        if (!changed) {
            return false;
        }
    } catch (const CDbError&) {
        return false; // a busy moment of the other host: the next tick looks again
    }
    m_undo->clear(); // its saved rows may be another host's now
    LoadTree();
    Fill(Selected());
    statusBar()->showMessage(tr("Another program saved into the project: the tree shows it."));
    std::printf("intake-host: the project changed elsewhere; the tree was read again\n");
    std::fflush(stdout);
    return true;
}

void CMainWindow::OpenStepsOfSelectedProcess() {
    // An export or a print is of the whole process: every step of it is read, as if expanded.
    if (QTreeWidgetItem* processItem = Find({Selected().ProcessID, -1, -1})) {
        for (int j = 0; j < processItem->childCount(); ++j) {
            OpenStepItem(processItem->child(j));
        }
    }
    ShowFlow();
}

void CMainWindow::PrintProcessReport(QPagedPaintDevice& device) {
    OpenStepsOfSelectedProcess();
    if (m_flow != nullptr) {
        intake::host::PrintProcessReport(*m_flow->View(), device);
    }
}

void CMainWindow::ExportAs(bool report) {
    const QString name = Q(m_flow->View()->Flow().Name);
    const QString path = QFileDialog::getSaveFileName(
        this, report ? tr("Export the Process Report") : tr("Export the Process Flow Picture"),
        QDir(m_session && m_session->Files().OnServer ? QDir::homePath() : m_folder)
            .filePath(name + (report ? QStringLiteral(".pdf") : QStringLiteral(".svg"))),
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
