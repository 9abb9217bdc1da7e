#pragma once

#include "intake/ui/Backend.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <unordered_map>
#include <vector>

class QDialogButtonBox;
class QLabel;

// The Qt window of one page or dialog: a widget per control, laid out from the template in a
// grid of label, field and what stands beside the field; controls of a group sit in a group
// box. It mirrors the controls' state and turns what the user does into the controls' user
// operations.

namespace intake::ui {

class CFormWindow;

// A caption's Alt mnemonic: the first letter of a word that is not `taken` yet, else any letter
// not taken; added to `taken`. Null when all of its letters are taken.
QChar ChooseMnemonic(const std::wstring& label, QString& taken);
// `label` as a caption with `letter` marked as its mnemonic (where a word starts with it, else
// where it first occurs); a null letter marks none. A '&' of the label stays a '&'.
QString WithMnemonic(const std::wstring& label, QChar letter);

class CQtFormView final : public QObject, public IFormView {
public:
    explicit CQtFormView(CFormWindow& form);
    ~CQtFormView() override;

    QWidget* Widget() const { return m_widget; }
    QWidget* WidgetOf(const CControl& control) const;
    // Gives the widget of the form's focused control the keyboard focus.
    void ApplyFocus();

    void OnControlChanged(CControl& control, Change what, int index) override;
    void OnFocusChanged(CControl* control) override;
    void OnTitleChanged() override {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CItem {
        CControl* control = nullptr;
        QPointer<QWidget> widget;
        QPointer<QLabel> label;
        QChar mnemonic; // of a button's or a lone label's caption; null for none
    };

    void Build();
    QWidget* MakeWidget(CControl& control);
    void Connect(CItem& item);
    void Sync(CItem& item);
    void SyncEntries(CItem& item);
    CItem* Find(const CControl& control);
    CItem* FindWidget(const QObject* widget);
    CItem* FindListOfView(const QObject* view); // the drop-down list whose open view it is

    CFormWindow& m_form;
    QPointer<QWidget> m_widget;
    std::vector<CItem> m_items;
    std::unordered_map<const CControl*, size_t> m_byControl;
    bool m_syncing = false;
};

} // namespace intake::ui
