#include "ui/message_box.hpp"

#include <QLabel>
#include <QPushButton>

#include "support/message_box_layout.hpp"
#include "ui/animated_picture.hpp"
#include "ui/window_placement.hpp"

namespace kvilon {

MessageBox::MessageBox(const std::string& text, const std::string& buttons,
                       const std::string& caption, int picture, int textSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("MessageBox");
    QFont boxFont = font();
    boxFont.setPointSize(textSize > 0 ? textSize : 10);
    setFont(boxFont);

    auto* label = new QLabel(this);
    label->setObjectName("TextLabel");
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(MessageBoxLabelText(text)));
    QPushButton probe(QStringLiteral("Ok"));
    probe.setFont(boxFont);
    const MessageBoxMeasures measures{label->sizeHint().width(), label->sizeHint().height(),
                                      probe.sizeHint().height()};
    const MessageBoxLayout layout = LayoutMessageBox(text, buttons, picture, textSize, measures);

    label->setGeometry(layout.labelLeft, layout.labelTop, measures.labelWidth,
                       measures.labelHeight);
    if (layout.picture) {
        AnimatedPicture* holder = NewMessageBoxPicture(picture, this);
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
    setWindowTitle(caption.empty() ? QStringLiteral(" ") : QString::fromStdString(caption));
    CentreOnScreen(this);
}

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& buttons,
                   const std::string& caption, int picture, int textSize) {
    MessageBox box(text, buttons, caption, picture, textSize, parent);
    return box.exec();
}

}  // namespace kvilon
