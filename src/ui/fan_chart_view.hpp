#pragma once
// A widget that paints a FanChart with the same painter as the files and the report.

#include <QWidget>

#include "diagram/fan_chart.hpp"

namespace kvilon {

class FanChartView : public QWidget {
  public:
    explicit FanChartView(QWidget* parent = nullptr);
    void SetChart(FanChart chart);
    const FanChart& Chart() const { return chart_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    FanChart chart_;
};

}  // namespace kvilon
