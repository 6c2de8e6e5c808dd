/*
 * Shows the scheme's diagram in a zoomable QGraphicsView, with the pressure profile below it in a
 * splitter and a row of fit buttons and colouring boxes beneath. Refresh rebuilds the diagram from
 * the session, resizes the single picture item and the scene, and drops a selection whose section
 * is no longer drawn. ZoomView turns the wheel, drags and clicks into callbacks. RowAt maps scene
 * points through origin_ to Shem rows, and SelectRow moves the highlight frame and reloads the
 * profile before the signals reach the window. autoFit_ keeps the view fitted until the user zooms
 * or pans, while fitPending_ defers a fit until the view has a size and is retried on show and
 * resize.
 */
#include "ui/diagram_tab.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "diagram/colour_key.hpp"
#include "diagram/view_fit.hpp"
#include "paint/diagram_painter.hpp"
#include "paint/profile_painter.hpp"
#include "ui/tab_page.hpp"

namespace kvilon {

namespace {

// Bounds of the wheel zoom: from one twentieth of actual size to eight times it.
constexpr double kMinScale = 0.05;
constexpr double kMaxScale = 8;

}  // namespace

// The whole picture as one item: the painter draws it as it draws the files.
class DiagramPictureItem : public QGraphicsItem {
  public:
    // Holds a reference to the tab's diagram_, which Refresh replaces in place, so the item always
    // draws the current one; Resize must follow each replacement.
    explicit DiagramPictureItem(const Diagram& diagram) : diagram_(diagram) {
        setAcceptedMouseButtons(Qt::NoButton);  // clicks are the view's; drags pan
        setFlag(ItemUsesExtendedStyleOption);   // for the exposed rectangle
    }
    void Resize() {
        // Qt must be told before the bounding rectangle changes, or the scene keeps indexing and
        // repainting the old one.
        prepareGeometryChange();
        rect_ = QRectF(QPointF(0, 0), DiagramPictureSize(diagram_));
    }
    QRectF boundingRect() const override { return rect_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
        // A large network is mostly out of sight.
        PaintDiagram(*painter, diagram_, option->exposedRect);
    }

  private:
    const Diagram& diagram_;
    QRectF rect_;
};

// The pressure profile, drawn by the painter of the reports to the widget's size.
class ProfileView : public QWidget {
  public:
    explicit ProfileView(QWidget* parent) : QWidget(parent) {
        setObjectName("profileView");
        setMinimumHeight(230);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
    // update only schedules a repaint; paintEvent draws the stored profile.
    void Show(PressureProfile profile) {
        profile_ = std::move(profile);
        update();
    }
    const PressureProfile& profile() const { return profile_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // A 4 px margin on every side keeps the drawing off the widget's edge.
        PaintProfile(painter, profile_, QRectF(rect()).adjusted(4, 4, -4, -4));
    }

  private:
    PressureProfile profile_;
};

namespace {

// Wheel zoom under the mouse, drag to pan; a press released where it began is a click. A drag
// that starts on a section carries it to where it is released instead of panning.
class ZoomView : public QGraphicsView {
  public:
    // actionTriggered fires for the user's actions on a bar, not for setValue or ensureVisible, so
    // fits and selections keep the fitting.
    ZoomView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
        // Scroll bars moved by the user (not by a fit or a selection) end the fitting.
        for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
            connect(bar, &QScrollBar::actionTriggered, this, [this] { Moved(); });
    }
    std::function<void(QPointF, bool)> clicked;  // scene point; true for a double click
    std::function<void()> moved;                 // the user zoomed or panned
    std::function<void()> resized;
    std::function<bool(QPointF)> onSection;         // a section is drawn at the scene point
    std::function<void(QPointF, QPointF)> dropped;  // a section dragged from onto

  protected:
    void wheelEvent(QWheelEvent* event) override {
        // One wheel notch is 120 units, giving a factor of 1.2 per notch, clamped to the bounds.
        // For example, at scale 7.5 one notch would give 9, so the view scales by 8/7.5. A wheel
        // turned only sideways gives zero and is left to the base class.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        const double now = transform().m11();
        const double to = std::clamp(now * std::pow(1.2, steps), kMinScale, kMaxScale);
        scale(to / now, to / now);
        Moved();
        event->accept();
    }
    void resizeEvent(QResizeEvent* event) override {
        QGraphicsView::resizeEvent(event);
        if (resized) resized();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt_ = event->position().toPoint();
        // Only a left press on a section carries it. ScrollHandDrag is turned off so the view does
        // not pan while the section is carried.
        carrying_ =
            event->button() == Qt::LeftButton && onSection && onSection(mapToScene(pressedAt_));
        if (carrying_) {
            setDragMode(NoDrag);
            viewport()->setCursor(Qt::DragMoveCursor);
        }
        QGraphicsView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QGraphicsView::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton) return;
        // A release within the platform's drag distance of the press is a click, measured in
        // Manhattan length. For example, with a distance of 10, a move of 4 right and 5 down (9)
        // is still a click.
        const bool far = (event->position().toPoint() - pressedAt_).manhattanLength() >=
                         QApplication::startDragDistance();
        if (carrying_) {
            carrying_ = false;
            setDragMode(ScrollHandDrag);
            viewport()->unsetCursor();
            // A short carry falls through and counts as a click on the section.
            if (far && dropped) {
                dropped(mapToScene(pressedAt_), mapToScene(event->position().toPoint()));
                return;
            }
        }
        if (far)
            Moved();  // dragged: panned
        else if (clicked)
            clicked(mapToScene(event->position().toPoint()), false);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && clicked)
            clicked(mapToScene(event->position().toPoint()), true);
    }

  private:
    void Moved() {
        if (moved) moved();
    }
    QPoint pressedAt_;
    bool carrying_ = false;
};

// A diagram box as a rectangle in the tree's coordinates; origin_ moves it into the scene.
QRectF Box(const DiagramBox& b) {
    return {b.x, b.y, b.width, b.height};
}

}  // namespace

DiagramTab::DiagramTab(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    scene_ = new QGraphicsScene(this);
    picture_ = new DiagramPictureItem(diagram_);
    scene_->addItem(picture_);
    highlight_ = scene_->addRect(QRectF(), QPen(QColor(0, 120, 215), 2), QColor(0, 120, 215, 40));
    // Above the picture item, which keeps the default Z of 0, so the frame is drawn over the
    // section.
    highlight_->setZValue(1);
    highlight_->hide();
    auto* view = new ZoomView(scene_, this);
    view->setObjectName("diagramView");
    view->setDragMode(QGraphicsView::ScrollHandDrag);
    // With this anchor, scale() in wheelEvent keeps the scene point under the cursor in place.
    view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view->clicked = [this](QPointF at, bool twice) { Clicked(at, twice); };
    view->moved = [this] { autoFit_ = false; };
    view->onSection = [this](QPointF at) { return RowAt(at).has_value(); };
    // Both ends must be on sections. The carried section is selected and reported as clicked even
    // when dropped on itself; SectionDropped is emitted only for another section.
    view->dropped = [this](QPointF from, QPointF onto) {
        const auto row = RowAt(from), target = RowAt(onto);
        if (!row || !target) return;  // dropped beside every section: nothing
        SelectRow(row);
        emit SectionClicked(*row);
        if (*target != *row) emit SectionDropped(*row, *target);
    };
    // The view's size changes refit only while fitting is on; a zoomed or panned view is left
    // alone.
    view->resized = [this] {
        if (autoFit_) Fit();
    };
    view_ = view;
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { OpenEditMenu(at); });

    profile_ = new ProfileView(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("diagramSplit");
    split->addWidget(view_);
    split->addWidget(profile_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({420, 300});
    // Neither pane can be collapsed, so the profile keeps its minimum height of 230 px.
    split->setChildrenCollapsible(false);

    auto* fit = TabButton("По размеру окна", "diagramFit", this);
    auto* actual = TabButton("Масштаб 1:1", "diagramActualSize", this);
    connect(fit, &QPushButton::clicked, this, &DiagramTab::FitToWindow);
    // A reset transform is scale 1. Since this is not a user move, fitting is ended here by hand.
    connect(actual, &QPushButton::clicked, this, [this] {
        autoFit_ = false;
        view_->resetTransform();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fit);
    buttons->addWidget(actual);
    auto* mainLine = TabButton("Главная линия", "profileMainLine", this);
    mainLine->setToolTip("Профиль давления по главной линии");
    connect(mainLine, &QPushButton::clicked, this, [this] { SelectRow(std::nullopt); });
    buttons->addWidget(mainLine);
    // A colouring of the end sections, switched on the session and shown at once.
    auto toggle = [&](const char* text, const char* name, const char* tip, auto switchOn) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setToolTip(tip);
        connect(box, &QCheckBox::toggled, this, [this, switchOn](bool on) {
            (session_.*switchOn)(on);
            Refresh();
        });
        buttons->addWidget(box);
        return box;
    };
    deviation_ = toggle("Отклонение фактических расходов", "deviationColours",
                        "Концевые участки в цветах отклонения фактического расхода от "
                        "проектного (после расчета фактических расходов)",
                        &Session::SetDeviationColours);
    leakage_ = toggle("Утечки на 1 м", "leakageColours",
                      "Участки, где утечка (подсос) воздуха на 1 м воздуховода больше средней по "
                      "сети, желтым, больше двух средних - красным (после расчета)",
                      &Session::SetLeakageColours);
    noise_ = toggle("Шум в помещениях", "noiseColours",
                    "Концевые участки, где шум в помещении выше нормы, красным "
                    "(по данным о шуме схемы)",
                    &Session::SetNoiseColours);
    buttons->addStretch();
    colourKey_ = new QLabel(this);
    colourKey_->setObjectName("colourKey");
    colourKey_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addWidget(colourKey_);
    layout->addLayout(buttons);
}

void DiagramTab::Refresh() {
    // Each colouring box is usable only when the session has the data behind it.
    deviation_->setEnabled(session_.Tools().HasSolve());
    noise_->setEnabled(session_.Tools().HasNoiseData());
    leakage_->setEnabled(session_.Tools().HasLeakage());
    DiagramMetrics metrics = PaintMetrics();
    // A scheme's labels, kept from refresh to refresh; forgotten past any scheme's count.
    constexpr std::size_t kKeptWidths = 200000;
    // The whole cache is cleared at once when it grows past the cap, and each label is measured
    // again as it is met.
    if (labelWidths_.size() > kKeptWidths) labelWidths_.clear();
    // Wraps the painter's own measure: try_emplace adds a zero entry, and only a newly added label
    // is measured. For example, a label seen in the last refresh costs only a lookup.
    metrics.textWidth = [&widths = labelWidths_,
                         measure = metrics.textWidth](std::string_view text) {
        auto [at, added] = widths.try_emplace(std::string(text), 0.0);
        if (added) at->second = measure(text);
        return at->second;
    };
    diagram_ = session_.NetworkDiagram(metrics);
    const QString key = QString::fromStdString(ColourKey(diagram_));
    colourKey_->setText(key);
    colourKey_->setVisible(!key.isEmpty());
    // origin_ and diagram_ must both be new before SectionPoint checks the kept selection just
    // below.
    origin_ = DiagramTreeOrigin(diagram_);
    picture_->Resize();
    scene_->setSceneRect(QRectF(QPointF(0, 0), DiagramPictureSize(diagram_)));
    if (selected_ && !SectionPoint(*selected_)) selected_.reset();
    ShowSelection();
    scene_->update();
    if (autoFit_ || fitPending_) Fit();
    ShowProfile();
}

const PressureProfile& DiagramTab::profile() const {
    return profile_->profile();
}

void DiagramTab::ShowProfile() {
    profile_->Show(session_.ProfileTo(selected_));
}

void DiagramTab::FitToWindow() {
    autoFit_ = true;
    Fit();
}

void DiagramTab::Fit() {
    // A hidden view or a viewport under 2 px wide has no size to fit to. The fit is marked pending
    // and retried by showEvent, resizeEvent or the next Refresh.
    fitPending_ = !view_->isVisible() || view_->viewport()->width() < 2;  // no size yet
    if (fitPending_) return;
    const QRectF all = scene_->sceneRect();
    const QSize room = view_->maximumViewportSize();
    // Labels smaller than about two thirds of the window's font are not read at a glance.
    const ViewFit fit =
        FitView({all.width(), all.height(), double(room.width()), double(room.height()),
                 double(style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
                 double(PaintFont().pixelSize()), QFontInfo(font()).pixelSize() * 0.7});
    // The transform is reset first so the fit's scale is absolute rather than multiplied onto the
    // current zoom.
    view_->resetTransform();
    view_->scale(fit.scale, fit.scale);
    if (fit.whole) {
        view_->centerOn(all.center());
    } else {  // the root and the legend first
        // The tree starts at the top left, so a picture too big to show whole opens there.
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->minimum());
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
    }
}

void DiagramTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitPending_) Fit();
}

void DiagramTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (autoFit_ || fitPending_) Fit();
}

std::optional<std::size_t> DiagramTab::RowAt(QPointF scenePoint) const {
    // Scene points are moved into the tree's coordinates before the boxes are tested. Items with a
    // negative column are skipped, and the first match in the list order wins.
    const QPointF p = scenePoint - origin_;
    for (const auto& item : diagram_.items) {
        if (item.column < 0 || !Box(item.box).contains(p)) continue;
        // A mark stands for the section whose list names it.
        const DiagramItem* section = &item;
        // A non-section item with a parent is looked up as that parent item. A hit on an item that
        // leads to no section with a row gives nothing and the search goes on.
        if (item.kind != DiagramItem::Kind::Section && item.parent >= 0)
            section = &diagram_.items[static_cast<std::size_t>(item.parent)];
        if (section->kind == DiagramItem::Kind::Section && section->shemRow >= 0)
            return static_cast<std::size_t>(section->shemRow);
    }
    return std::nullopt;
}

std::optional<QPointF> DiagramTab::SectionPoint(std::size_t row) const {
    // The centre of the first drawn section box with that row, moved back into scene coordinates.
    for (const auto& item : diagram_.items)
        if (item.kind == DiagramItem::Kind::Section && item.column >= 0 &&
            item.shemRow == static_cast<long>(row))
            return origin_ + Box(item.box).center();
    return std::nullopt;
}

void DiagramTab::SelectRow(std::optional<std::size_t> row) {
    // The frame and the profile show the same section, or none and the main line.
    selected_ = row;
    ShowSelection();
    ShowProfile();
    // The view scrolls to bring the frame in with 20 px to spare only when a section is framed.
    // These scroll moves do not end the fitting.
    if (highlight_->isVisible()) view_->ensureVisible(highlight_->rect(), 20, 20);
}

void DiagramTab::ShowSelection() {
    for (const auto& item : diagram_.items)
        if (selected_ && item.kind == DiagramItem::Kind::Section && item.column >= 0 &&
            item.shemRow == static_cast<long>(*selected_)) {
            // The frame is 2 px larger than the section's box on every side.
            highlight_->setRect(Box(item.box).translated(origin_).adjusted(-2, -2, 2, 2));
            highlight_->show();
            return;
        }
    highlight_->hide();
}

QMenu* DiagramTab::OpenEditMenu(QPoint viewPoint) {
    // A right click on a section selects it and reports the click before EditMenuWanted, so the
    // window enables the actions for that section.
    if (const auto row = RowAt(view_->mapToScene(viewPoint))) {
        SelectRow(row);
        emit SectionClicked(*row);
    }
    emit EditMenuWanted();
    auto* menu = new QMenu(this);
    menu->setObjectName("diagramEditMenu");
    // popup does not wait; the menu deletes itself when closed, so the returned pointer lasts only
    // until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(editActions_);
    menu->popup(view_->viewport()->mapToGlobal(viewPoint));
    return menu;
}

void DiagramTab::Clicked(QPointF scenePoint, bool twice) {
    const auto row = RowAt(scenePoint);
    // The selection is updated before the signal, so a handler already sees the new frame and
    // profile.
    SelectRow(row);  // a click beside every section clears the selection
    if (!row) return;
    if (twice)
        emit SectionDoubleClicked(*row);
    else
        emit SectionClicked(*row);
}

}  // namespace kvilon
