#pragma once
// "Шум": the fan's sound data, the room of every end section, the table of room uses and the
// levels in the rooms of the data as typed. The form, its checks and what "Записать" and
// closing do are the core's (NoiseForm); the window copies values in and out.

#include <QDialog>
#include <array>

#include "session/noise_form.hpp"
#include "session/session.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace kvilon {

class NoiseDialog : public QDialog {
    Q_OBJECT
  public:
    explicit NoiseDialog(Session& session, QWidget* parent = nullptr);
    const NoiseForm& Form() const { return form_; }
    // The tabs in the order of kNoiseTabs.
    void ShowTab(int tab);
    // "Рассчитать": the results of the data as typed.
    void Compute();

  public slots:
    // Closing asks about edits not written.
    void reject() override;

  private:
    QWidget* FanPage();
    QWidget* RoomsPage();
    QWidget* UsesPage();
    QWidget* ResultsPage();
    void ShowFan();
    void FanEdited();
    void ShowEnds();
    void ShowEndRow(int row);
    void ShowRoom();
    void RoomEdited(RoomField field);
    // The end rows chosen in the table; with several, an edit of the current one goes to all.
    std::vector<std::size_t> ChosenEnds() const;
    void SpreadToChosen(int end, RoomField field);
    void RoomGiven(bool given);
    void UsePicked(int index);
    void ShowUses();
    void UseEdited(int row, int column);
    void AddUse();
    void DeleteUse();
    void FillUseChoice();
    void Edited();
    int CurrentEnd() const;

    Session& session_;
    NoiseForm form_;
    bool filling_ = false;
    QTabWidget* tabs_;
    QComboBox *source_, *fanClass_;
    QLineEdit *rpm_, *blades_;
    std::array<QLineEdit*, kBandCount> lw_{};
    QTableWidget* ends_;
    QCheckBox* given_;
    QComboBox *use_, *mount_, *limitKind_;
    QLineEdit *volume_, *reverberation_, *absorption_, *distance_, *outlets_, *limit_;
    QWidget* roomFields_;
    QTableWidget* uses_;
    QTableWidget* results_;
    QLabel* resultNotes_;
    QLabel* problem_;
};

}  // namespace kvilon
