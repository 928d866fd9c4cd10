#pragma once
// TEdit: a single-line input field. Its height always follows its font (the
// line height plus 8); entering it with the keyboard selects its whole
// text, a mouse click only places the caret; it has no length limit of its
// own; its selection shows only while it has the focus; Shift+F10 opens
// its context menu, as the Menu key does. Its context menu is Qt's own,
// followed by the entries the window adds.

#include <QLineEdit>
#include <QList>
#include <QPointer>

class QAction;
class QMenu;

#include "components/controls/control.h"

namespace components {

class TEdit : public QLineEdit, public TControl {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    // Adds an entry after Qt's own entries of the context menu (a separator
    // between them). The field does not own the action.
    void AddContextMenuAction(QAction* action);
    // The context menu as the field shows it, owned by the caller.
    QMenu* CreateContextMenu();

    void ChangeScale(int numerator, int denominator) override;
    void Loaded() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AdjustHeight();

    QList<QPointer<QAction>> menuActions_;
};

}  // namespace components
