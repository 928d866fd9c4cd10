#pragma once
// A read-only, scrollable and selectable view of a long message, laid out
// left to right whatever it holds; a word too long for a line breaks
// anywhere. The text is held in blocks of at most a few thousand
// characters (cut after a blank where one is near), so that only what is
// on screen is ever laid out: a megabyte shows at once. The cuts are the
// view's own: what is copied, and what Message() returns, is the message
// exactly as given.

#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace components {

class MessageTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageTextArea(const QString& message, QWidget* parent = nullptr);

    // The longest block the view holds.
    static constexpr qsizetype kBlockLength = 2048;

    const QString& Message() const { return message_; }

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString message_;
};

}  // namespace components
