#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "ui/framework/StepImage.h"

class QCloseEvent;
class QPushButton;

namespace lumbrix::ui {

// Base of every wizard page: the step image on the left, the page's work area on the right,
// and below it "Next" (the default button), "Cancel" and "Back". The wizard sets the three
// handlers: "Back" and "Next" call OnBack and OnNext, and closing the page (also "Cancel",
// Escape and the title bar) calls OnClose, with which the wizard closes all its pages.
//
// A page puts its controls into WorkArea() (give it a layout).
class TWizardDlg : public QDialog {
  Q_OBJECT
 public:
  using TPageHandler = std::function<void(TWizardDlg* page)>;

  explicit TWizardDlg(QWidget* parent = nullptr);
  ~TWizardDlg() override;

  QWidget* WorkArea() const { return FWorkArea; }
  TStepImage* StepImage() const { return FStepImage; }
  QPushButton* BackButton() const { return FBack; }
  QPushButton* NextButton() const { return FNext; }
  QPushButton* CancelButton() const { return FCancel; }

  void SetOnBack(TPageHandler handler) { FOnBack = std::move(handler); }
  void SetOnNext(TPageHandler handler) { FOnNext = std::move(handler); }
  void SetOnClose(TPageHandler handler) { FOnClose = std::move(handler); }

  // The wizard's steps; the page's own step is highlighted and names the window.
  void SetSteps(const TStepImage::TItems& steps, int pageIndex);

  // Closes the page without asking it (the wizard closing its other pages).
  void ForceClose();
  bool ClosingForced() const { return FForceClose; }

  // Escape closes the page like "Cancel".
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The buttons' actions; the run page replaces "Next" by its own buttons.
  virtual void BackClicked();
  virtual void NextClicked();

 private:
  QWidget* FWorkArea = nullptr;
  TStepImage* FStepImage = nullptr;
  QPushButton* FBack = nullptr;
  QPushButton* FNext = nullptr;
  QPushButton* FCancel = nullptr;
  TPageHandler FOnBack;
  TPageHandler FOnNext;
  TPageHandler FOnClose;
  bool FForceClose = false;
};

}  // namespace lumbrix::ui
