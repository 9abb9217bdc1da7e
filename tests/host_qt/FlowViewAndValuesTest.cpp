// The host's flow view, its exports and the tree's filter; the checked values of the material
// form; the settings' Browse...; the project file type. On the offscreen platform.

#include "FlowExport.h"
#include "FlowPanel.h"
#include "HelpViewer.h"
#include "HostPaths.h"
#include "MainWindow.h"
#include "MaterialForm.h"
#include "QuantityCheck.h"
#include "SampleProject.h"
#include "SettingsDialog.h"
#include "intake/Database.h"
#include "intake/MaterialNull.h"
#include "intake/MaterialSet.h"
#include "intake/QtUi.h"
#include "intake/Text.h"
#include "support/QtTestKit.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <gtest/gtest.h>

using namespace intake::host;

namespace {

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sample process (START, Charge Reactor, Esterification, Distillation) in the main window;
// Distillation is linked into a second process too.
class FlowViewTest : public ::testing::Test {
protected:
    FlowViewTest() : folder(intake::FromUtf8(dir.File("project"))) {
        TestApplication();
        intake::CreateDemoProject(folder, L"", false);
        {
            intake::CDatabase project;
            project.OpenFile(folder + L"/Project.db", L"");
            project.Execute(L"INSERT INTO Process (ProcessID, ProcessName, ProcessVersionName) "
                            L"VALUES (9, 'Recovery', '2.0')");
            project.Execute(L"INSERT INTO \"Process-To-Project\" VALUES (1, 9, 'Recovery', '2.0')");
            project.Execute(L"INSERT INTO \"Step-To-Process\" VALUES (9, 'Recovery', '2.0', 1, "
                            L"'START', NULL, 0), (9, 'Recovery', '2.0', 4, 'Distillation', "
                            L"'1.0', 1)");
        }
        previousHost = HostApp::Install(&host);
        previousManager = CSessionHubMngr::Install(&manager);
        config.WorkFolder = intake::FromUtf8(dir.Path()) + L"/";
        window = std::make_unique<CMainWindow>(host, config);
        EXPECT_TRUE(window->OpenProject(QString::fromStdWString(folder)));
        // The user has got to every step (the host reads a step's database only then).
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* process = Tree()->topLevelItem(i);
            for (int j = 0; j < process->childCount(); ++j) {
                process->child(j)->setExpanded(true);
            }
        }
    }
    ~FlowViewTest() override {
        window.reset();
        CMaterialSet::Instance()->Destroy();
        CSessionHubMngr::Install(previousManager);
        HostApp::Install(previousHost);
    }
    CFlowView* Flow() { return window->findChild<CFlowView*>(QStringLiteral("flowView")); }
    QTreeWidget* Tree() { return window->findChild<QTreeWidget*>(QStringLiteral("projectTree")); }
    int32_t ProcessID(const std::wstring& name) {
        for (const CProcessNode& process : window->Tree().Processes) {
            if (process.Name == name) {
                return process.ProcessID;
            }
        }
        return -1;
    }
    QStringList VisibleNames() {
        QStringList names;
        for (QTreeWidgetItemIterator it(Tree()); *it != nullptr; ++it) {
            if (!(*it)->isHidden() &&
                ((*it)->parent() == nullptr || !(*it)->parent()->isHidden())) {
                names << (*it)->text(0);
            }
        }
        return names;
    }

    CTempDir dir;
    std::wstring folder;
    intake::ui::CQtUi ui;
    CHostApplication host;
    CMainHostManager manager;
    CHostConfig config;
    std::unique_ptr<CMainWindow> window;
    HostApp* previousHost = nullptr;
    CSessionHubMngr* previousManager = nullptr;
};

} // namespace

TEST_F(FlowViewTest, TheFlowShowsTheStepsInOrderAndSharesTheSelectionWithTheTree) {
    const int32_t ethyl = ProcessID(L"Ethyl Acetate");
    ASSERT_TRUE(window->SelectItem(ethyl, 3)); // Esterification
    CFlowView* flow = Flow();
    ASSERT_NE(flow, nullptr);
    const CProcessFlow& shown = flow->Flow();
    EXPECT_EQ(shown.Name, L"Ethyl Acetate");
    ASSERT_EQ(shown.Steps.size(), 4u);
    const wchar_t* names[] = {L"START", L"Charge Reactor", L"Esterification", L"Distillation"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown.Steps[i].Name, names[i]);
        EXPECT_EQ(shown.Steps[i].Order, static_cast<int64_t>(i));
    }
    EXPECT_EQ(shown.Steps[1].KeyInput, L"ETHANOL");
    EXPECT_FALSE(shown.Steps[1].KeyOutput.empty());
    EXPECT_EQ(
        shown.Steps[2].UnitProcedures,
        (std::vector<std::wstring>{L"START", L"Heat to reflux", L"Hold at reflux", L"Cool down"}));
    // START is in every process, Distillation also in Recovery.
    EXPECT_EQ(shown.Steps[3].AlsoIn, std::vector<std::wstring>{L"Recovery 2.0"});
    EXPECT_FALSE(shown.Steps[2].Linked());
    EXPECT_EQ(flow->SelectedStep(), 3);

    // A click on a box selects its step in the tree.
    const QRect box = flow->StepBox(4);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(flow, Qt::LeftButton, Qt::NoModifier, box.center());
    const QTreeWidgetItem* current = Tree()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("Distillation"));
    EXPECT_EQ(flow->SelectedStep(), 4);
    // The keys move from box to box.
    QTest::keyClick(flow, Qt::Key_Up);
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("Esterification"));
    QTest::keyClick(flow, Qt::Key_Home);
    EXPECT_EQ(Tree()->currentItem()->text(0), QStringLiteral("START"));
    QTest::keyClick(flow, Qt::Key_Up); // stays on the first
    EXPECT_EQ(Flow()->SelectedStep(), 1);

    // Another process: its own steps.
    ASSERT_TRUE(window->SelectItem(ProcessID(L"Recovery")));
    EXPECT_EQ(Flow()->Flow().Steps.size(), 2u);
    EXPECT_EQ(Flow()->Flow().Steps[1].AlsoIn, std::vector<std::wstring>{L"Ethyl Acetate 1.0"});
}

TEST_F(FlowViewTest, TheFilterShowsMatchesWithWhatIsAboveAndBelowThem) {
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("treeFilter"));
    ASSERT_NE(filter, nullptr);
    const int all = static_cast<int>(VisibleNames().size());
    struct Case {
        const char* text;
        QStringList shown;
    };
    const Case cases[] = {
        {"reflux", {"Ethyl Acetate", "Esterification", "Heat to reflux", "Hold at reflux"}},
        {"RECOVERY",
         {"Recovery", "START", "START", "Distillation", "START", "Distil ethyl acetate",
          "Transfer to storage"}},
        {"no such name", {}},
    };
    for (const Case& c : cases) {
        filter->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(VisibleNames(), c.shown) << c.text;
    }
    filter->clear();
    EXPECT_EQ(VisibleNames().size(), all);
    // A reload keeps the filter.
    filter->setText(QStringLiteral("reflux"));
    window->Reload();
    EXPECT_EQ(VisibleNames().size(), 4);
}

TEST_F(FlowViewTest, ThePictureAndTheReportAreExportedAndPrinted) {
    ASSERT_TRUE(window->SelectItem(ProcessID(L"Ethyl Acetate"), 3));
    const QString base = QString::fromStdString(dir.Path()) + QStringLiteral("/Ethyl Acetate");

    ASSERT_TRUE(window->ExportFlowPicture(base + QStringLiteral(".svg")));
    const QString svg = ReadAll(base + QStringLiteral(".svg"));
    EXPECT_TRUE(svg.startsWith(QStringLiteral("<?xml"))) << svg.left(80).toStdString();
    for (const char* text :
         {"Charge Reactor", "Esterification", "Heat to reflux", "Recovery 2.0"}) {
        EXPECT_TRUE(svg.contains(QString::fromLatin1(text))) << text;
    }
    ASSERT_TRUE(window->ExportFlowPicture(base + QStringLiteral(".png")));
    QImage png(base + QStringLiteral(".png"));
    EXPECT_EQ(png.size(), Flow()->PictureSize() * 2);

    ASSERT_TRUE(window->ExportProcessReport(base + QStringLiteral(".html")));
    const QString html = ReadAll(base + QStringLiteral(".html"));
    for (const char* text :
         {"<h1>Process Ethyl Acetate 1.0</h1>", "Ethyl acetate from ethanol and acetic acid",
          "A first batch of 2000 L", "<h2>2. Esterification 1.0</h2>",
          "Hold at reflux (about 80 \u00b0C)", "<li>Cool down</li>",
          "Linked step, also in: Recovery 2.0", "data:image/png;base64,"}) {
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
    }
    ASSERT_TRUE(window->ExportProcessReport(base + QStringLiteral(".pdf")));
    EXPECT_TRUE(ReadAll(base + QStringLiteral(".pdf")).startsWith(QStringLiteral("%PDF")));

    // Printing goes through the same report; a PDF printer stands for the paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(base + QStringLiteral(" printed.pdf"));
    window->PrintProcessReport(printer);
    EXPECT_GT(QFileInfo(base + QStringLiteral(" printed.pdf")).size(), 1000);

    // Nowhere to write: said in the status bar, nothing claimed.
    EXPECT_FALSE(window->ExportFlowPicture(QStringLiteral("/nonexistent/folder/flow.png")));
    EXPECT_FALSE(window->ExportProcessReport(QStringLiteral("/nonexistent/folder/report.html")));
}

TEST(QuantityCheck, UnitsAreThoseOfTheQuantityInTheTablesSpelling) {
    EXPECT_EQ(UnitsOf(Quantity::Temperature), (std::vector<std::wstring>{L"C", L"F", L"K", L"R"}));
    EXPECT_EQ(UnitsOf(Quantity::Pressure).size(), 19u);
    EXPECT_EQ(UnitsOf(Quantity::Cost).size(), 14u * 8u);
    struct Case {
        Quantity kind;
        const wchar_t* typed;
        const wchar_t* unit; // empty: refused
    };
    const Case cases[] = {
        {Quantity::Temperature, L"\u00b0C", L"C"},
        {Quantity::Temperature, L"degC", L"C"},
        {Quantity::Temperature, L"DEGC", L"C"},
        {Quantity::Temperature, L"c", L"C"},
        {Quantity::Temperature, L"kg", L""},
        {Quantity::Temperature, L"C/h", L""},
        {Quantity::Pressure, L"KPA(G)", L"kPa(g)"},
        {Quantity::Pressure, L"K", L""},
        {Quantity::Pressure, L"degC", L""},
        {Quantity::Cost, L"usd/KG", L"USD/kg"},
        {Quantity::Cost, L"USD/h", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TableUnit(c.kind, c.typed), c.unit) << intake::ToUtf8(c.typed);
    }
}

TEST(QuantityCheck, TheRangeIsAboveAbsoluteZeroAndNoPressure) {
    EXPECT_DOUBLE_EQ(LowerBound(Quantity::Temperature, L"C"), -273.15);
    EXPECT_DOUBLE_EQ(LowerBound(Quantity::Temperature, L"K"), 0);
    EXPECT_NEAR(LowerBound(Quantity::Temperature, L"F"), -459.67, 1e-9);
    EXPECT_DOUBLE_EQ(LowerBound(Quantity::Pressure, L"atm"), 0);
    EXPECT_NEAR(LowerBound(Quantity::Pressure, L"bar(g)"), -1.01325, 1e-12);
    EXPECT_TRUE(std::isinf(LowerBound(Quantity::Cost, L"USD/kg")));
    const CQuantityField temperature{L"Available temperature", Quantity::Temperature};
    EXPECT_EQ(OutOfRangeText(temperature, -500, L"C"),
              L"Available temperature: -500 C is out of range. Enter a temperature above -273.15 "
              L"C (0 K).");
    EXPECT_EQ(NotANumberText(temperature, L"1e400", L"C"),
              L"Available temperature: \"1e400\" is not a number. Enter a temperature above "
              L"-273.15 C (0 K).");
    EXPECT_EQ(NotAUnitText(temperature, L"kg"),
              L"Available temperature: \"kg\" is not a unit of temperature. Choose one of C, F, "
              L"K, R (also \u00b0C, degC).");
    EXPECT_EQ(MolecularWeightRefusal(L"-3", true, -3),
              L"Molecular weight: -3 kg/kmol is out of range. Enter a number above 0 kg/kmol.");
    EXPECT_EQ(MolecularWeightRefusal(L"18", true, 18), L"");
}

namespace {

// Runs the form's OK with what `fill` typed and answers the refusal shown, empty for none.
std::wstring AcceptForm(CMaterialForm& form, const std::function<void(CMaterialForm&)>& fill) {
    fill(form);
    std::wstring shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text().toStdWString();
            box->accept();
        }
    });
    form.findChild<QPushButton*>(QStringLiteral("materialOk"))->click();
    QApplication::processEvents();
    return shown;
}

void Set(CMaterialForm& form, const char* name, const QString& text) {
    if (auto* box = form.findChild<QComboBox*>(QString::fromLatin1(name))) {
        box->setCurrentText(text);
    } else if (auto* line = form.findChild<QLineEdit*>(QString::fromLatin1(name))) {
        line->setText(text);
    }
}

} // namespace

TEST(MaterialFormTest, ValuesAreRefusedNamingFieldValueAndRange) {
    TestApplication();
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, QString>> typed;
        std::wstring refusal;
    };
    const Case cases[] = {
        {"a temperature in kg",
         {{"temperature", "25"}, {"temperatureUnit", "kg"}},
         L"Available temperature: \"kg\" is not a unit of temperature. Choose one of C, F, K, R "
         L"(also \u00b0C, degC)."},
        {"below absolute zero",
         {{"temperature", "-500"}, {"temperatureUnit", "C"}},
         L"Available temperature: -500 C is out of range. Enter a temperature above -273.15 C "
         L"(0 K)."},
        {"a negative molecular weight",
         {{"molecularWeight", "-3"}},
         L"Molecular weight: -3 kg/kmol is out of range. Enter a number above 0 kg/kmol."},
        {"a number too large",
         {{"pressure", "1e400"}},
         L"Available pressure: \"1e400\" is not a number. Enter a pressure above 0 atm (0 Pa "
         L"absolute)."},
        {"a gauge pressure below vacuum",
         {{"pressure", "-2"}, {"pressureUnit", "bar(g)"}},
         L"Available pressure: -2 bar(g) is out of range. Enter a pressure above -1.01325 bar(g) "
         L"(0 Pa absolute)."},
        {"a cost per hour",
         {{"cost", "3"}, {"costUnit", "USD/h"}},
         L"Cost: \"USD/h\" is not a unit of cost. Choose a currency per mass, amount or volume, "
         L"such as USD/kg."},
    };
    for (const Case& c : cases) {
        CMaterialEdit edit;
        edit.Type = L"PureComp";
        edit.Name = L"Butanol";
        CMaterialForm form(edit, {L"Water"}, nullptr);
        const std::wstring shown = AcceptForm(form, [&](CMaterialForm& f) {
            for (const auto& [name, text] : c.typed) {
                Set(f, name, text);
            }
        });
        EXPECT_EQ(shown, c.refusal) << c.what;
        EXPECT_NE(form.result(), QDialog::Accepted) << c.what;
    }
}

TEST(MaterialFormTest, DegCIsTakenAsTheTablesCelsiusAndNamesAreComparedTrimmed) {
    TestApplication();
    CMaterialEdit edit;
    edit.Type = L"PureComp";
    {
        CMaterialForm form(edit, {L"Water "}, nullptr);
        const std::wstring shown = AcceptForm(
            form, [](CMaterialForm& f) { Set(f, "materialName", QStringLiteral(" water")); });
        EXPECT_EQ(shown, L"A material named \"Water \" exists already.");
    }
    CMaterialForm form(edit, {L"Water"}, nullptr);
    const std::wstring shown = AcceptForm(form, [](CMaterialForm& f) {
        Set(f, "materialName", QStringLiteral("Butanol"));
        Set(f, "temperature", QStringLiteral("25"));
        Set(f, "temperatureUnit", QStringLiteral("degC"));
        Set(f, "molecularWeight", QStringLiteral("74.12"));
    });
    EXPECT_EQ(shown, L"");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.Material().AvailableTemperature, 25);
    EXPECT_EQ(form.Material().AvailableTemperatureUOM, L"C");
    EXPECT_EQ(form.Material().MolecularWeight, 74.12);
    EXPECT_EQ(form.Material().AvailablePressure, NullDouble); // left empty: not set
    // The unit chooser offers the temperatures only.
    auto* units = form.findChild<QComboBox*>(QStringLiteral("temperatureUnit"));
    EXPECT_EQ(Items(units), (QStringList{"C", "F", "K", "R"}));
}

TEST(SettingsDialogTest, BrowseQuotesAProgramPathThatNeedsIt) {
    TestApplication();
    CSettingsDialog dialog(CHostSettings{}, QStringLiteral("/tmp/intake.conf"), nullptr);
    auto* editor = dialog.findChild<QLineEdit*>(QStringLiteral("commentEditor"));
    dialog.ChooseProgram(QStringLiteral("/opt/My Editor/bin/edit"));
    EXPECT_EQ(editor->text(), QStringLiteral("\"/opt/My Editor/bin/edit\""));
    dialog.ChooseProgram(QStringLiteral("/usr/bin/abiword"));
    EXPECT_EQ(editor->text(), QStringLiteral("/usr/bin/abiword"));
    EXPECT_EQ(ProgramWord(L"/a \"b\"/c"), L"");
}

// The desktop hands over the project's Project.db: the folder it is in is opened.
TEST_F(FlowViewTest, AProjectFileOpensItsFolder) {
    ASSERT_TRUE(window->OpenProject(QString::fromStdWString(folder + L"/Project.db")));
    EXPECT_EQ(window->Session()->Files().Folder, folder);
    EXPECT_EQ(window->Tree().Processes.size(), 2u);
}

TEST(DesktopEntryTest, ClaimsTheProjectTypeItDefinesAndNoFolders) {
    const QString apps = QStringLiteral(INTAKE_SOURCE_DIR "/apps/intake-host/");
    const QString entry = ReadAll(apps + QStringLiteral("intake-host.desktop"));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-intake-project;\n")));
    EXPECT_FALSE(entry.contains(QStringLiteral("inode/directory")));
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        GTEST_SKIP() << "update-mime-database is not installed (scripts/install-deps.sh)";
    }
    // The type as the desktop's database takes it in: a project's Project.db, nothing else.
    CTempDir dir;
    const QString mime = QString::fromStdString(dir.File("mime"));
    QDir().mkpath(mime + QStringLiteral("/packages"));
    ASSERT_TRUE(QFile::copy(apps + QStringLiteral("intake-project.xml"),
                            mime + QStringLiteral("/packages/intake-project.xml")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("update-mime-database"), {mime}), 0);
    const QString globs = ReadAll(mime + QStringLiteral("/globs2"));
    EXPECT_TRUE(globs.contains(QStringLiteral("80:application/x-intake-project:Project.db:cs")))
        << globs.toStdString();
    for (const QString& line : globs.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("application/x-intake-project"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(":Project.db"))) << line.toStdString();
        }
    }
}

// The host's own windows: every field label and button has an Alt mnemonic of its own.
TEST(HostMnemonicsTest, EveryLabelAndButtonOfTheHostsWindowsHasItsOwn) {
    TestApplication();
    CMaterialEdit edit;
    edit.Type = L"PureComp";
    CMaterialForm form(edit, {}, nullptr);
    CSettingsDialog settings(CHostSettings{}, QStringLiteral("/tmp/intake.conf"), nullptr);
    for (QWidget* window : std::initializer_list<QWidget*>{&form, &settings}) {
        QString letters;
        QStringList captions;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // A label before a shown value (the material's type) leads nowhere.
            if (label->buddy() != nullptr && label->buddy()->focusPolicy() != Qt::NoFocus) {
                captions << label->text();
            }
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            captions << button->text();
        }
        for (const QString& caption : captions) {
            const int mark = caption.indexOf(QLatin1Char('&'));
            ASSERT_GE(mark, 0) << window->windowTitle().toStdString() << ": "
                               << caption.toStdString();
            const QChar letter = caption.at(mark + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << caption.toStdString();
            letters += letter;
        }
        EXPECT_GE(letters.size(), 5) << window->windowTitle().toStdString();
    }
}

TEST(HostHelpTest, F1InTheHostsWindowsShowsTheirPages) {
    TestApplication();
    CHostApplication host;
    host.HelpFolder = intake::FromUtf8(INTAKE_HOST_HELP_DIR);
    HostApp* previous = HostApp::Install(&host);
    CMaterialEdit edit;
    edit.Type = L"PureComp";
    CMaterialForm form(edit, {}, nullptr);
    CSettingsDialog settings(CHostSettings{}, QStringLiteral("/tmp/intake.conf"), nullptr);
    const std::pair<QWidget*, const char*> windows[] = {{&form, "material-form.html"},
                                                        {&settings, "settings.html"}};
    for (const auto& [window, page] : windows) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        ASSERT_NE(CHelpViewer::Current(), nullptr) << page;
        EXPECT_TRUE(CHelpViewer::Current()->PageShown().endsWith(QString::fromLatin1(page)))
            << CHelpViewer::Current()->PageShown().toStdString();
        CHelpViewer::Current()->close();
        window->hide();
    }
    // The unit procedure editor's topic has its page too.
    EXPECT_EQ(HelpPagePath(host.HelpFolder + L"\\USERMANUAL.CHM", 639),
              host.HelpFolder + L"/topic-639.html");
    HostApp::Install(previous);
}

TEST(MaterialFormTest, EscapeAsksBeforeTypedValuesAreDiscarded) {
    TestApplication();
    CMaterialEdit edit;
    edit.Type = L"PureComp";
    CMaterialForm untouched(edit, {}, nullptr);
    untouched.show();
    QTest::keyClick(&untouched, Qt::Key_Escape);
    EXPECT_EQ(untouched.result(), QDialog::Rejected); // nothing typed: no question
    EXPECT_FALSE(untouched.isVisible());

    CMaterialForm form(edit, {}, nullptr);
    form.show();
    QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("materialName")),
                     QStringLiteral("Butanol"));
    QStringList asked;
    auto answer = [&asked](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [&asked, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked << box->text();
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    answer(QMessageBox::Yes);
    form.close(); // the window's close button
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("Discard the changes made in \"Add a Material "
                                                   "(Pure component)\"?")));
    // The unit chooser's list follows what is typed: every pressure holding "bar".
    auto* pressure = form.findChild<QComboBox*>(QStringLiteral("pressureUnit"));
    pressure->completer()->setCompletionPrefix(QStringLiteral("bar"));
    EXPECT_EQ(pressure->completer()->completionCount(), 4); // bar, mbar(a), mbar(g), bar(g)
}
