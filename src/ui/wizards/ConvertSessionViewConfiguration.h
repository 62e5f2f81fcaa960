#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "session/SessionManager.h"
#include "ui/wizards/ConvertSessionFormMapper.h"

namespace lumbrix {
class TConvertSession;
}

namespace lumbrix::ui {

class TConvertUIPackage;
class TDataConvertController;
class T1ItemDestSetController;
class TExecuteController;
class TFieldMapController;
class TItemMapController;
class TPreviewController;
class TSessionUIFactory;
class TSourceSetController;

// The controllers of one session, one per area, each bound to its option object and to its
// area's package, and the routes between them: a change of the source reaches the target,
// the item map, the field map and the preview, in that order; a change of the target reaches
// the item map and the field map; a change of the field map reaches the preview.
class TConvertSessionViewConfiguration {
 public:
  // The packages must already be bound to their pages. Neither the session nor the package
  // is owned.
  TConvertSessionViewConfiguration(const TSessionUIFactory& factory, TConvertSession& session,
                                   TConvertUIPackage& package);
  ~TConvertSessionViewConfiguration();
  TConvertSessionViewConfiguration(const TConvertSessionViewConfiguration&) = delete;
  TConvertSessionViewConfiguration& operator=(const TConvertSessionViewConfiguration&) = delete;

  void SaveSessionOptions() { FFormMapper.SaveSessionOptions(); }
  void LoadSessionOptions() { FFormMapper.LoadSessionOptions(); }
  bool Validate() { return FFormMapper.Validate(); }
  // The run controller's run; true when it completed.
  bool Run();
  void Stop();
  // The target's data.
  void View();

  // Through the save/load agent.
  bool SaveNow() { return FSaveLoadAgent.SaveNow(); }
  bool SaveIfChanged() { return FSaveLoadAgent.SaveIfChanged(); }
  void LoadSessionFile(const std::string& fileName) { FSaveLoadAgent.LoadSessionFile(fileName); }

  void SourceChanged(QObject* sender);
  void DestChanged(QObject* sender);
  void FieldMapChanged(QObject* sender);

  TSourceSetController& SourceSetController() const { return *FSourceSetController; }
  T1ItemDestSetController& DestSetController() const { return *FDestSetController; }
  TItemMapController& ItemMapController() const { return *FItemMapController; }
  TFieldMapController& FieldMapController() const { return *FFieldMapController; }
  TPreviewController& PreviewController() const { return *FPreviewController; }
  TDataConvertController& RowsSelectController() const { return *FRowsSelectController; }
  TExecuteController& ExecuteController() const { return *FExecuteController; }
  TDataConvertController& MiscController() const { return *FMiscController; }
  // All eight in order.
  const std::vector<std::unique_ptr<TDataConvertController>>& Controllers() const {
    return FControllers;
  }
  TConvertSessionFormMapper& FormMapper() { return FFormMapper; }

 private:
  template <class T>
  T* Keep(std::unique_ptr<T> controller);
  void BindOptions();
  void InitControllers();

  TConvertSession& FSession;
  TConvertUIPackage& FUIPackage;
  std::vector<std::unique_ptr<TDataConvertController>> FControllers;
  TSourceSetController* FSourceSetController = nullptr;
  T1ItemDestSetController* FDestSetController = nullptr;
  TItemMapController* FItemMapController = nullptr;
  TFieldMapController* FFieldMapController = nullptr;
  TPreviewController* FPreviewController = nullptr;
  TDataConvertController* FRowsSelectController = nullptr;
  TExecuteController* FExecuteController = nullptr;
  TDataConvertController* FMiscController = nullptr;
  TConvertSessionFormMapper FFormMapper;
  TSessionManager FSessionManager;
  TConvertSessionSaveLoadAgent FSaveLoadAgent;
};

}  // namespace lumbrix::ui
