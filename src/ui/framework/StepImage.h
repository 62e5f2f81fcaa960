#pragma once

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace lumbrix::ui {

// The column of steps on the left of every wizard page: each step's name with its
// description below, the page's own step highlighted.
class TStepImage : public QWidget {
  Q_OBJECT
 public:
  // Caption = step name, comment = step description.
  using TItems = std::vector<std::pair<QString, QString>>;

  explicit TStepImage(QWidget* parent = nullptr);

  void SetItems(const TItems& items);
  void SetSelectedIndex(int index);
  int SelectedIndex() const { return FSelectedIndex; }
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  QString ItemCaption(int index) const { return FItems.at(index).first; }
  QString ItemComment(int index) const { return FItems.at(index).second; }

 private:
  void Rebuild();

  TItems FItems;
  int FSelectedIndex = -1;
  QVBoxLayout* FList = nullptr;
  std::vector<QWidget*> FRows;
};

}  // namespace lumbrix::ui
