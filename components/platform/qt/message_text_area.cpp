#include "components/platform/qt/message_text_area.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <vector>

namespace components {
namespace {

// A block that goes on where the one before it was cut, rather than after
// a line break of the message.
constexpr int kContinuesTheBlockBefore = 1;

// Where to cut a line that is longer than a block: after the last blank in
// the block's last eighth, else at the block's length.
qsizetype CutAt(QStringView rest) {
    const qsizetype limit = MessageTextArea::kBlockLength;
    for (qsizetype i = limit; i > limit - limit / 8; --i)
        if (rest[i - 1].isSpace()) return i;
    // Never between the two halves of a surrogate pair.
    return rest[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

}  // namespace

MessageTextArea::MessageTextArea(const QString& message, QWidget* parent)
    : QPlainTextEdit(parent), message_(message) {
    setObjectName(QStringLiteral("MessageText"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLayoutDirection(Qt::LeftToRight);
    setUndoRedoEnabled(false);
    QTextDocument* doc = document();
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The message's own lines, each cut into blocks no longer than a block.
    QString text;
    text.reserve(message.size() + message.size() / kBlockLength + 1);
    std::vector<bool> continues;
    for (QStringView line : QStringView(message).split(QLatin1Char('\n'))) {
        bool first = true;
        do {
            const qsizetype n = line.size() > kBlockLength ? CutAt(line) : line.size();
            if (!continues.empty()) text += QLatin1Char('\n');
            text += line.left(n);
            continues.push_back(!first);
            line = line.mid(n);
            first = false;
        } while (!line.isEmpty());
    }
    setPlainText(text);
    QTextBlock block = doc->firstBlock();
    for (bool c : continues) {
        if (!block.isValid()) break;
        if (c) block.setUserState(kContinuesTheBlockBefore);
        block = block.next();
    }
}

QMimeData* MessageTextArea::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && block.userState() != kContinuesTheBlockBefore)
            text += QLatin1Char('\n');
        const int from = std::max(start, block.position()) - block.position();
        const int to = std::min(end, block.position() + block.length() - 1) - block.position();
        if (to > from) text += block.text().mid(from, to - from);
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

}  // namespace components
