#pragma once
// The tab "Местные сопротивления": the list of local resistances, the element panel and
// the commands that open the element dialogs.

#include <QWidget>
#include <array>

#include "session/session.hpp"

class QLabel;
class QTableWidget;

namespace kvilon {

class SectionsTab;
class SketchView;

class ResistancesTab : public QWidget {
    Q_OBJECT
  public:
    // `sections` gives the section a new element starts on, and shows the one chosen.
    ResistancesTab(Session& session, SectionsTab& sections, QWidget* parent = nullptr);
    // The list refilled from Mest, keeping the current row.
    void Refresh();

    // Insert or F7, F4 or Enter, Delete or F8.
    void AddElement();
    void ChangeElement();
    void DeleteElement();

  signals:
    // The tables changed, or "Расчет" was pressed: every grid of the window is refilled.
    void Changed();

  private:
    int CurrentRow() const;
    void RefreshElementPanel();
    // The element dialog of `kind` (add: the catalogue row and section chosen; change: the
    // element at `index`); the list follows what it wrote.
    void OpenElementDialog(const KindDescriptor& kind, const QString& caption, int catalogueRow,
                           std::int32_t section, std::size_t index);

    Session& session_;
    SectionsTab& sections_;
    QTableWidget* list_;
    SketchView* sketch_;
    std::array<QLabel*, 5> lines_{};
};

}  // namespace kvilon
