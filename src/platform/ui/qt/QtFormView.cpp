#include "platform/ui/qt/QtFormView.h"

#include "intake/ui/Button.h"
#include "intake/ui/ComboBox.h"
#include "intake/ui/Edit.h"
#include "intake/ui/FormWindow.h"
#include "intake/ui/RichTextView.h"
#include "platform/ui/qt/QtDropList.h"
#include "platform/ui/qt/QtListModel.h"
#include "platform/ui/qt/QtRichText.h"
#include "platform/ui/qt/QtText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

namespace intake::ui {
namespace {

constexpr int kColumns = 3; // label, field, what stands beside the field

// These kinds get a separate label widget when they have a label text; the others show their text
// themselves.
bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::DropList ||
           kind == ControlKind::RichText;
}

// Buttons, check boxes and radio buttons carry their mnemonic in their own caption.
bool IsButtonLike(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

// OK and Cancel go to the button box at the bottom of the form, whatever group the template gives
// them.
bool IsBoxButton(const CControl& control) {
    return control.Kind() == ControlKind::Button &&
           (control.GetDlgCtrlID() == IDOK || control.GetDlgCtrlID() == IDCANCEL);
}

// Key::Other makes eventFilter try the key as a character instead.
Key KeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    default:
        return Key::Other;
    }
}

// One grid: the form's own or a group box's.
struct CGrid {
    QGridLayout* layout = nullptr;
    // Stays -1 until the first control opens row 0; column is the next free one in the current
    // row.
    int row = -1;
    int column = 0;
};

// Widgets enter their grid only once all are known, because the width of one depends on what comes
// later in its row. The grid pointers stay valid while groups are added, since a std::map does not
// move its elements.
struct CPlacement {
    CGrid* grid;
    QWidget* widget;
    int row;
    int column;
    bool stretches; // takes the rest of its row when nothing stands beside it
};

} // namespace

QChar ChooseMnemonic(const std::wstring& label, QString& taken) {
    const QString text = ToQString(label);
    int chosen = -1;
    for (const bool wordStart : {true, false}) {
        for (int i = 0; i < text.size() && chosen < 0; ++i) {
            const QChar c = text.at(i);
            const bool starts = i == 0 || !text.at(i - 1).isLetterOrNumber();
            if (c.isLetterOrNumber() && (starts || !wordStart) && !taken.contains(c.toLower())) {
                chosen = i;
            }
        }
    }
    if (chosen < 0) {
        return {};
    }
    taken += text.at(chosen).toLower();
    return text.at(chosen).toLower();
}

QString WithMnemonic(const std::wstring& label, QChar letter) {
    const QString text = ToQString(label);
    int at = -1;
    if (!letter.isNull()) {
        // The letter where a word starts, as it was chosen, else anywhere.
        for (int i = 0; i < text.size() && at < 0; ++i) {
            if (text.at(i).toLower() == letter && (i == 0 || !text.at(i - 1).isLetterOrNumber())) {
                at = i;
            }
        }
        for (int i = 0; i < text.size() && at < 0; ++i) {
            if (text.at(i).toLower() == letter) {
                at = i;
            }
        }
    }
    QString caption;
    for (int i = 0; i < text.size(); ++i) {
        if (i == at) {
            caption += QLatin1Char('&');
        }
        caption += text.at(i) == QLatin1Char('&') ? QStringLiteral("&&") : QString(text.at(i));
    }
    return caption;
}

namespace {} // namespace

CQtFormView::CQtFormView(CFormWindow& form) : m_form(form) {
    Build();
}

CQtFormView::~CQtFormView() {
    // The widgets and layouts made in Build are children of this one and are deleted with it.
    delete m_widget.data();
}

void CQtFormView::Build() {
    m_widget = new QWidget;
    auto* root = new QVBoxLayout(m_widget);
    CGrid main;
    main.layout = new QGridLayout;
    root->addLayout(main.layout);
    std::map<std::wstring, std::pair<QGroupBox*, CGrid>> groups;
    QDialogButtonBox* buttons = nullptr;
    std::vector<CPlacement> placements;
    // The mnemonic letters given so far, in lower case; O and C are OK's and Cancel's, in the
    // form or in the sheet around the page.
    QString taken = QStringLiteral("oc");

    auto groupFor = [&](const std::wstring& title) -> std::pair<QGroupBox*, CGrid>& {
        auto it = groups.find(title);
        if (it == groups.end()) {
            auto* box = new QGroupBox(ToCaption(title), m_widget);
            CGrid grid;
            grid.layout = new QGridLayout(box);
            root->addWidget(box);
            it = groups.emplace(title, std::make_pair(box, grid)).first;
        }
        return it->second;
    };

    for (CControl* control : m_form.Controls()) {
        const CControlTemplate& t = control->Template();
        CItem item;
        item.control = control;
        if (t.kind == ControlKind::Group) {
            item.widget = groupFor(t.label).first;
        } else if (IsBoxButton(*control)) {
            if (buttons == nullptr) {
                buttons = new QDialogButtonBox(m_widget);
            }
            item.widget = MakeWidget(*control);
            item.mnemonic = t.id == IDOK ? QLatin1Char('o') : QLatin1Char('c');
            buttons->addButton(static_cast<QPushButton*>(item.widget.data()),
                               t.id == IDOK ? QDialogButtonBox::AcceptRole
                                            : QDialogButtonBox::RejectRole);
        } else {
            CGrid& grid = t.group.empty() ? main : groupFor(t.group).second;
            const bool beside = (t.flags & Beside) != 0 && grid.row >= 0;
            if (!beside) {
                ++grid.row;
                grid.column = 0;
            }
            item.widget = MakeWidget(*control);
            if (IsButtonLike(t.kind)) {
                item.mnemonic = ChooseMnemonic(t.label, taken);
            }
            if (IsField(t.kind) && !t.label.empty()) {
                item.label =
                    new QLabel(WithMnemonic(t.label, ChooseMnemonic(t.label, taken)), m_widget);
                item.label->setBuddy(item.widget);
                if (t.kind == ControlKind::RichText) {
                    placements.push_back({&grid, item.label, grid.row, 0, true});
                    ++grid.row;
                } else {
                    placements.push_back({&grid, item.label, grid.row, grid.column, false});
                    ++grid.column;
                }
            } else if (IsField(t.kind) && !beside && t.kind != ControlKind::RichText) {
                grid.column = 1; // an unlabelled field still lines up with the others
            }
            placements.push_back(
                {&grid, item.widget, grid.row, grid.column, t.kind != ControlKind::Button});
            ++grid.column;
        }
        m_byControl[control] = m_items.size();
        m_items.push_back(item);
    }

    // A widget takes the rest of its row unless something stands beside it.
    for (size_t i = 0; i < placements.size(); ++i) {
        const CPlacement& p = placements[i];
        bool last = true;
        for (size_t j = i + 1; j < placements.size(); ++j) {
            if (placements[j].grid == p.grid && placements[j].row == p.row) {
                last = false;
                break;
            }
        }
        const int span = last && p.stretches ? kColumns - p.column : 1;
        p.grid->layout->addWidget(p.widget, p.row, p.column, 1, span > 0 ? span : 1);
    }
    for (CGrid* grid : {&main}) {
        grid->layout->setColumnStretch(1, 1);
    }
    for (auto& [title, group] : groups) {
        group.second.layout->setColumnStretch(1, 1);
    }
    if (buttons != nullptr) {
        root->addWidget(buttons);
    }
    root->addStretch(0);

    // The tab order is the template's, whatever box a widget landed in.
    QWidget* previous = nullptr;
    for (const CItem& item : m_items) {
        if (item.widget != nullptr && item.widget->focusPolicy() != Qt::NoFocus) {
            if (previous != nullptr) {
                QWidget::setTabOrder(previous, item.widget);
            }
            previous = item.widget;
        }
    }
    // A label standing before an unlabelled field ("Quick View ...") leads to it.
    for (size_t i = 0; i + 1 < m_items.size(); ++i) {
        CItem& item = m_items[i];
        const CControlTemplate& next = m_items[i + 1].control->Template();
        auto* label = qobject_cast<QLabel*>(item.widget.data());
        if (label != nullptr && item.control->Kind() == ControlKind::Label &&
            !item.control->Template().label.empty() && IsField(next.kind) && next.label.empty()) {
            item.mnemonic = ChooseMnemonic(item.control->Template().label, taken);
            label->setBuddy(m_items[i + 1].widget);
        }
    }
    for (CItem& item : m_items) {
        Connect(item);
        Sync(item);
    }
}

QWidget* CQtFormView::MakeWidget(CControl& control) {
    const CControlTemplate& t = control.Template();
    QWidget* widget = nullptr;
    switch (t.kind) {
    case ControlKind::Edit:
        widget = new QLineEdit(m_widget);
        break;
    case ControlKind::DropList: {
        auto* list = new CQtDropList(static_cast<CComboBox&>(control), m_widget);
        list->setEditable(false);
        list->setModel(new CQtListModel(static_cast<const CComboBox&>(control), list));
        // The width does not follow the entries, so a window keeps its size as lists fill; the
        // open list shows long entries whole.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(20);
        list->view()->setTextElideMode(Qt::ElideNone);
        // With the list open its view has the keys: type-ahead must see them there too.
        list->view()->installEventFilter(this);
        widget = list;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(m_widget);
        break;
    case ControlKind::RadioButton: {
        // The forms set and clear their radio buttons themselves.
        auto* radio = new QRadioButton(m_widget);
        radio->setAutoExclusive(false);
        widget = radio;
        break;
    }
    case ControlKind::Button: {
        if ((t.flags & Beside) != 0 && !IsBoxButton(control)) {
            // A small button beside a field ("...") need not be as wide as a dialog's buttons.
            auto* button = new QToolButton(m_widget);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            widget = button;
            break;
        }
        auto* button = new QPushButton(m_widget);
        button->setAutoDefault(false);
        button->setDefault((t.flags & DefaultButton) != 0);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        widget = button;
        break;
    }
    case ControlKind::RichText: {
        auto* view = new QTextEdit(m_widget);
        view->setAcceptRichText(false);
        view->setLineWrapMode(QTextEdit::WidgetWidth);
        view->setMinimumHeight(120);
        widget = view;
        break;
    }
    case ControlKind::Label:
    case ControlKind::Group:
        widget = new QLabel(m_widget);
        break;
    }
    if (t.id != IDC_STATIC) {
        widget->setObjectName(QStringLiteral("ctl%1").arg(t.id));
    }
    widget->installEventFilter(this);
    return widget;
}

void CQtFormView::Connect(CItem& item) {
    CControl* control = item.control;
    QWidget* widget = item.widget;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        connect(line, &QLineEdit::textEdited, this, [this, control, line](const QString& text) {
            auto* edit = static_cast<CEdit*>(control);
            edit->UserType(FromQString(text));
            if (CItem* it = Find(*control);
                it != nullptr && FromQString(line->text()) != edit->GetWindowText()) {
                Sync(*it); // cut to the limit, or refused
            }
        });
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, control](int index) {
            const CComponentWork work;
            auto* combo = static_cast<CComboBox*>(control);
            // Only the shown entry is there before the fill: choosing it changes nothing.
            if (!combo->FillDeferred()) {
                combo->UserChoose(index);
            }
            if (CItem* it = Find(*control)) {
                Sync(*it);
            }
        });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, control] {
            if (auto* b = dynamic_cast<CButton*>(control)) {
                const CComponentWork work;
                b->UserClick();
            }
            // The click may have closed the window and destroyed this view's controls.
            if (control->IsWindow()) {
                if (CItem* it = Find(*control)) {
                    Sync(*it);
                }
            }
        });
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        connect(text, &QTextEdit::textChanged, this, [this, control, text] {
            if (!m_syncing) {
                static_cast<CRichTextView*>(control)->UserType(FromQString(text->toPlainText()));
            }
        });
    }
}

void CQtFormView::Sync(CItem& item) {
    if (item.widget == nullptr) {
        return;
    }
    m_syncing = true;
    CControl& control = *item.control;
    QWidget* widget = item.widget;
    const QSignalBlocker blocker(widget);
    widget->setEnabled(control.IsWindowEnabled());
    if (item.label != nullptr) {
        item.label->setEnabled(control.IsWindowEnabled());
        item.label->setVisible(control.IsWindowVisible());
    }
    // Hidden widgets are hidden explicitly; shown ones follow their parent.
    widget->setVisible(control.IsWindowVisible());
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        const auto& edit = static_cast<const CEdit&>(control);
        const QString text = ToQString(edit.GetWindowText());
        if (line->text() != text) {
            line->setText(text);
        }
        line->setReadOnly(edit.IsReadOnly());
        if (edit.GetSelEnd() > edit.GetSelStart()) {
            line->setSelection(edit.GetSelStart(), edit.GetSelEnd() - edit.GetSelStart());
        }
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        SyncEntries(item);
        list->setCurrentIndex(CQtListModel::ShownSelection(static_cast<const CComboBox&>(control)));
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(ToCaption(control.GetWindowText()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(WithMnemonic(control.GetWindowText(), item.mnemonic));
        if (button->isCheckable() || control.Kind() != ControlKind::Button) {
            button->setCheckable(true);
            button->setChecked(static_cast<const CButton&>(control).GetCheck() == BST_CHECKED);
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        const auto& view = static_cast<const CRichTextView&>(control);
        if (FromQString(text->toPlainText()) != view.GetPlainText() ||
            text->document()->isEmpty()) {
            RenderRtfDocument(view.Document(), *text->document());
        }
        text->setReadOnly(view.IsReadOnly());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(item.mnemonic.isNull()
                           ? ToQString(control.GetWindowText())
                           : WithMnemonic(control.GetWindowText(), item.mnemonic));
    }
    m_syncing = false;
}

// Every change of the entries is told to the model as it happens; this only catches up.
void CQtFormView::SyncEntries(CItem& item) {
    auto* model = static_cast<CQtListModel*>(static_cast<QComboBox*>(item.widget.data())->model());
    if (model->rowCount() !=
        CQtListModel::ShownRows(static_cast<const CComboBox&>(*item.control))) {
        model->Reset();
    }
}

void CQtFormView::OnControlChanged(CControl& control, Change what, int index) {
    CItem* item = Find(control);
    if (item == nullptr || item->widget == nullptr) {
        return;
    }
    auto* list = qobject_cast<QComboBox*>(item->widget.data());
    if (list != nullptr && (what == Change::EntryInserted || what == Change::EntryRemoved)) {
        const QSignalBlocker blocker(list);
        const auto& combo = static_cast<const CComboBox&>(control);
        auto* model = static_cast<CQtListModel*>(list->model());
        if (what == Change::EntryInserted) {
            model->Inserted(index);
        } else {
            model->Reset(); // the entry is gone already; a removal is rare
        }
        if (list->currentIndex() != CQtListModel::ShownSelection(combo)) {
            list->setCurrentIndex(CQtListModel::ShownSelection(combo));
        }
        return;
    }
    if (list != nullptr && what == Change::EntryValue) {
        static_cast<CQtListModel*>(list->model())->ValueChanged(index);
        return;
    }
    if (list != nullptr && what == Change::EntriesReset) {
        const QSignalBlocker blocker(list);
        static_cast<CQtListModel*>(list->model())->Reset(); // one reset, however many entries
    }
    if (list != nullptr && what == Change::Selection) {
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(CQtListModel::ShownSelection(static_cast<const CComboBox&>(control)));
        return;
    }
    Sync(*item);
}

// Focus that came from Qt through eventFilter is not sent back, since m_syncing is set then. A
// null control leaves Qt's focus where it is.
void CQtFormView::OnFocusChanged(CControl* control) {
    if (control == nullptr || m_syncing) {
        return;
    }
    if (CItem* item = Find(*control); item != nullptr && item->widget != nullptr) {
        if (!item->widget->hasFocus()) {
            item->widget->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Gives Qt the focus the form already holds; without a focused control it does nothing.
void CQtFormView::ApplyFocus() {
    OnFocusChanged(m_form.GetFocus());
}

QWidget* CQtFormView::WidgetOf(const CControl& control) const {
    const auto it = m_byControl.find(&control);
    return it == m_byControl.end() ? nullptr : m_items[it->second].widget.data();
}

CQtFormView::CItem* CQtFormView::Find(const CControl& control) {
    const auto it = m_byControl.find(&control);
    return it == m_byControl.end() ? nullptr : &m_items[it->second];
}

// An open list's view is a widget of its own with no item, so it is traced back to the combo box
// it belongs to.
CQtFormView::CItem* CQtFormView::FindListOfView(const QObject* view) {
    for (CItem& item : m_items) {
        if (auto* list = qobject_cast<QComboBox*>(item.widget.data());
            list != nullptr && list->view() == view) {
            return &item;
        }
    }
    return nullptr;
}

CQtFormView::CItem* CQtFormView::FindWidget(const QObject* widget) {
    for (CItem& item : m_items) {
        if (item.widget == widget) {
            return &item;
        }
    }
    return nullptr;
}

// Returning true keeps the event from the widget, false lets Qt handle it as usual. Focus events
// are always passed on; a key is held back only when a list's control used it.
bool CQtFormView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (CItem* item = FindWidget(watched); item != nullptr && item->control->IsWindow()) {
            // The form may answer SetFocus with OnFocusChanged; the flag makes that return at once
            // while Qt is still moving the focus.
            m_syncing = true;
            item->control->SetFocus();
            m_syncing = false;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    CItem* item = FindWidget(watched);
    // Stays null while the list is closed, when the key comes to the combo box itself.
    QAbstractItemView* openList = nullptr;
    if (item == nullptr) {
        item = FindListOfView(watched);
        openList = qobject_cast<QAbstractItemView*>(watched);
    }
    if (item == nullptr || !item->control->IsWindow() ||
        qobject_cast<QComboBox*>(item->widget.data()) == nullptr) {
        return false;
    }
    // Lists take their keys from the control, so that type-ahead and Delete work as designed.
    const auto* key = static_cast<QKeyEvent*>(event);
    // Combinations with these modifiers stay with Qt, so shortcuts and Alt mnemonics keep working.
    // Shift is not among them, so capitals still reach type-ahead.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return false;
    }
    CControl& control = *item->control;
    const Key mapped = KeyOf(key->key());
    const QString text = key->text();
    const CComponentWork work;
    bool used = false;
    // Named keys go first, then Backspace as its character, then printable text. Tab and Enter
    // match none of these and stay unused, so Qt still moves the focus or closes the open list.
    if (mapped != Key::Other) {
        used = control.OnKeyDown(mapped);
    } else if (key->key() == Qt::Key_Backspace) {
        used = control.OnChar(L'\b');
    } else if (!text.isEmpty() && text.at(0).isPrint()) {
        used = control.OnChar(static_cast<wchar_t>(text.at(0).unicode()));
    }
    if (used && openList != nullptr) {
        // The open list shows the entry the control chose.
        auto* list = static_cast<QComboBox*>(item->widget.data());
        // The combo box's index is already the new one, set by OnControlChanged while the control
        // handled the key; only the open view has to follow.
        openList->setCurrentIndex(list->model()->index(list->currentIndex(), 0));
    }
    return used;
}

} // namespace intake::ui
