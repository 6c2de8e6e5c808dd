#include "ui/message_box.hpp"

#include <QLabel>
#include <QPushButton>

#include "support/message_box_layout.hpp"
#include "ui/animated_picture.hpp"
#include "ui/window_placement.hpp"

namespace kvilon {

MessageBox::MessageBox(const Message& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("MessageBox");
    QFont boxFont = font();
    boxFont.setPointSize(message.textSize > 0 ? message.textSize : 10);
    setFont(boxFont);

    auto* label = new QLabel(this);
    label->setObjectName("TextLabel");
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(MessageBoxLabelText(message.text)));
    QPushButton probe(QStringLiteral("Ok"));
    probe.setFont(boxFont);
    const MessageBoxMeasures measures{label->sizeHint().width(), label->sizeHint().height(),
                                      probe.sizeHint().height()};
    const MessageBoxLayout layout = LayoutMessageBox(message, measures);

    label->setGeometry(layout.labelLeft, layout.labelTop, measures.labelWidth,
                       measures.labelHeight);
    if (layout.picture) {
        AnimatedPicture* holder = NewMessageBoxPicture(message.picture, this);
        holder->setObjectName("Picture");
        holder->setGeometry(layout.picture->left, layout.picture->top, layout.picture->width,
                            layout.picture->height);
        holder->Start();
    }
    for (int k = 0; k < kMessageBoxButtons; ++k) {
        const MessageBoxButton& placed = layout.buttons[k];
        auto* button = new QPushButton(QString::fromStdString(placed.caption), this);
        button->setObjectName(QStringLiteral("Button%1").arg(k + 1));
        button->setGeometry(placed.left, placed.top, placed.width, measures.buttonHeight);
        button->setVisible(placed.visible);
        connect(button, &QPushButton::clicked, this, [this, k] { done(k + 1); });
    }
    setFixedSize(layout.clientWidth, layout.clientHeight);
    // An empty title would show the program name instead; a blank keeps the bar empty.
    setWindowTitle(message.caption.empty() ? QStringLiteral(" ")
                                           : QString::fromStdString(message.caption));
    CentreOnScreen(this);
}

int ShowMessageBox(QWidget* parent, const Message& message) {
    MessageBox box(message, parent);
    return box.exec();
}

}  // namespace kvilon
