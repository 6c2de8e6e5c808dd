#pragma once
// The tab "Схема сети": the diagram of the scheme as kvilon-calc draws it, in a view that
// zooms with the wheel and pans by dragging. A click selects a section, a double click asks
// for its dialog; the window keeps the selection in step with the grids.

#include <QList>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

#include "diagram/network_diagram.hpp"
#include "session/session.hpp"

class QAction;
class QCheckBox;
class QLabel;
class QGraphicsRectItem;
class QMenu;
class QGraphicsScene;
class QGraphicsView;

namespace kvilon {

class DiagramPictureItem;
class ProfileView;

class DiagramTab : public QWidget {
    Q_OBJECT
  public:
    DiagramTab(Session& session, QWidget* parent = nullptr);

    // Drawn again from the session's tables, keeping the zoom and the selection.
    void Refresh();
    // The picture fitted to the view (see FitView), now and after every change of the
    // picture or the window, until the user zooms or pans.
    void FitToWindow();
    // The view follows the window's size (the user has not zoomed or panned since the fit).
    bool FitsToWindow() const { return autoFit_; }

    // The section shown selected (its Shem row), or none.
    std::optional<std::size_t> SelectedRow() const { return selected_; }
    void SelectRow(std::optional<std::size_t> row);
    // The Shem row of the section drawn at a point of the scene, or none.
    std::optional<std::size_t> RowAt(QPointF scenePoint) const;
    // The middle of a section's duct in scene coordinates (tests click there).
    std::optional<QPointF> SectionPoint(std::size_t row) const;
    const Diagram& diagram() const { return diagram_; }
    // The pressure profile shown below the diagram: to the selected section, or along the
    // main line when none is selected or after "Главная линия".
    const PressureProfile& profile() const;
    // The network edits offered by the view's context menu, which a right click on a
    // section opens with that section chosen.
    void SetEditActions(QList<QAction*> actions) { editActions_ = std::move(actions); }
    // The context menu as it opens at a point of the view (tests close it).
    QMenu* OpenEditMenu(QPoint viewPoint);

  signals:
    void SectionClicked(std::size_t row);
    void SectionDoubleClicked(std::size_t row);
    // A section dragged onto another, to be connected there.
    void SectionDropped(std::size_t row, std::size_t target);
    // The context menu is about to open: its actions are to be enabled or not.
    void EditMenuWanted();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Clicked(QPointF scenePoint, bool twice);
    void Fit();
    void ShowSelection();
    void ShowProfile();

    Session& session_;
    Diagram diagram_;
    QPointF origin_;  // where the tree's coordinates start in the scene
    QGraphicsScene* scene_;
    DiagramPictureItem* picture_;
    QGraphicsView* view_;
    QGraphicsRectItem* highlight_;
    std::optional<std::size_t> selected_;
    ProfileView* profile_;
    bool fitPending_ = true;
    bool autoFit_ = true;
    QList<QAction*> editActions_;
    // The labels' widths as measured: most labels are the same from one refresh to the next.
    std::unordered_map<std::string, double> labelWidths_;
    QCheckBox* deviation_;
    QCheckBox* noise_;
    QCheckBox* leakage_;
    QLabel* colourKey_;  // what red means now, in sight however the view scrolls
};

}  // namespace kvilon
