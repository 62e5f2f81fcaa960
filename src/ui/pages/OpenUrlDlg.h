#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "ui/framework/SourceUrlDlg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumbrix {
class TFileDownloader;
}

namespace lumbrix::ui {

class TBackgroundDownload;
class TDownloadProgressMonitor;
class TFileNameEdit;

// The first page of the one-file wizard for a web source (step "Url"): the address, the
// local file it is saved to (proposed from the address), "Save File" and "Stop" with a byte
// counter. The download runs on a worker thread, so the page keeps painting and "Stop" is
// served at once. The wizard asks ValidateNext before it moves on with the saved file.
class TOpenUrlDlg : public TSourceUrlDlg {
  Q_OBJECT
 public:
  // Shows the message of a failed download; the application's error display unless replaced.
  using TErrorShower = std::function<void(const QString& message)>;

  explicit TOpenUrlDlg(QWidget* parent = nullptr);
  ~TOpenUrlDlg() override;

  // The session's source type ("Json") gives the proposed file its extension.
  const QString& SourceType() const { return FSourceType; }

  QString GetUrl() const override;
  void SetUrl(const QString& url) override;
  QString GetSaveToFileName() const override;
  void SetSaveToFileName(const QString& fileName) override;

  // True when the file named is there from a download that completed on this page
  // (downloading it first when the page shows no complete download); otherwise shows why
  // not and returns false.
  bool ValidateNext() override;

  // The buttons' actions. SaveFile returns once the download has ended.
  void SaveFile();
  void StopSave();
  bool Downloading() const;

  // The folder the proposed files go to (the per-user data folder "Lumbrix" unless set).
  void SetProposalFolder(const QString& folder) { FProposalFolder = folder; }
  // PEM file of the certificate authorities to trust instead of the system's.
  void SetCAFile(const std::string& fileName);
  void SetErrorShower(TErrorShower shower) { FErrorShower = std::move(shower); }

  QLineEdit* UrlEdit() const { return edtUrl; }
  TFileNameEdit* SaveToEdit() const { return edtSaveToFileName; }
  QPushButton* SaveFileButton() const { return btnSaveFile; }
  QPushButton* StopButton() const { return btnStopSave; }
  QProgressBar* ProgressBar() const { return pgSaveFile; }
  QLabel* MessageLabel() const { return lblMessage; }
  QLabel* PercentLabel() const { return lblPercent; }
  QLabel* NoticeLabel() const { return lblNotify; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void UrlChanged();
  void ForgetDownload();
  // "Please enter URL." / "Please enter "Save To" filename."; false after showing it.
  bool CheckEntries();
  // Saves the address's content to the file; false when it did not complete.
  bool RunDownload();
  void ShowError(const QString& message);

  QLineEdit* edtUrl;
  TFileNameEdit* edtSaveToFileName;
  QPushButton* btnSaveFile;
  QPushButton* btnStopSave;
  QProgressBar* pgSaveFile;
  QLabel* lblPercent;
  QLabel* lblMessage;
  QLabel* lblNotify;

  QString FProposalFolder;
  TErrorShower FErrorShower;
  std::unique_ptr<TDownloadProgressMonitor> FMonitor;
  std::unique_ptr<TFileDownloader> FDownloader;
  // Goes first: it stops and waits for a running download.
  std::unique_ptr<TBackgroundDownload> FBackground;
};

}  // namespace lumbrix::ui
