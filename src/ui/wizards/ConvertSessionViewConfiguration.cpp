/*
 * Builds the eight controllers of one session, most of them from the factory, in three steps. Each
 * controller is kept (owned here and added to the form mapper), then given its option objects,
 * then initialized with its area's package. Change callbacks from the source, target and field map
 * controllers are passed on to the controllers that depend on them. Run, stop and view go to the
 * run and target controllers. Saving and loading go through the form mapper and the save/load
 * agent.
 */
#include "ui/wizards/ConvertSessionViewConfiguration.h"

#include "session/ConvertSession.h"
#include "ui/framework/ExecuteController.h"
#include "ui/framework/FieldMapController.h"
#include "ui/wizards/ConvertMiscController.h"
#include "ui/wizards/ConvertMiscUIPackage.h"
#include "ui/wizards/ConvertRowsSelectController.h"
#include "ui/wizards/ConvertRowsSelectUIPackage.h"
#include "ui/wizards/ConvertUIPackage.h"
#include "ui/wizards/DestSetController.h"
#include "ui/wizards/ItemMapController.h"
#include "ui/wizards/PreviewController.h"
#include "ui/wizards/SessionUIFactory.h"
#include "ui/wizards/SourceSetController.h"

namespace lumbrix::ui {

// The typed pointer is taken before ownership moves into FControllers, so it stays valid while
// this object lives. The form mapper and FControllers list the controllers in the same order.
template <class T>
T* TConvertSessionViewConfiguration::Keep(std::unique_ptr<T> controller) {
  T* kept = controller.get();
  FFormMapper.Add(kept);
  FControllers.push_back(std::move(controller));
  return kept;
}

// The agent gets references to FFormMapper and FSessionManager. Both are declared before it, so
// they are already built when it is constructed.
TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(const TSessionUIFactory& factory,
                                                                   TConvertSession& session,
                                                                   TConvertUIPackage& package)
    : FSession(session),
      FUIPackage(package),
      FSaveLoadAgent(session, FFormMapper, FSessionManager) {
  const TConvertTypeOptions& options = session.ConvertTypeOptions();
  // The order of these calls sets the order in which the form mapper loads, saves and validates.
  FSourceSetController = Keep(factory.NewSourceSetController(options));
  FDestSetController = Keep(factory.NewDestSetController(options));
  FItemMapController = Keep(factory.NewItemMapController(options));
  FFieldMapController = Keep(factory.NewFieldMapController(options));
  FPreviewController = Keep(factory.NewPreviewController(options));
  FRowsSelectController = Keep(std::make_unique<TConvertRowsSelectController>());
  FExecuteController = Keep(factory.NewExcuteController(options));
  FMiscController = Keep(std::make_unique<TConvertMiscController>());

  // These callbacks capture this object, so the controllers must not call them after it is
  // destroyed.
  FSourceSetController->SetOnChange([this](QObject* sender) { SourceChanged(sender); });
  FDestSetController->SetOnChange([this](QObject* sender) { DestChanged(sender); });
  FFieldMapController->SetOnChange([this](QObject* sender) { FieldMapChanged(sender); });

  // Options are bound before InitControllers, so each controller has its options before it
  // receives its package.
  BindOptions();
  InitControllers();
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::BindOptions() {
  // The field map and preview controllers get these inner source and target options. The source
  // and target controllers get the set options around them.
  TSourceOptions& source = FSession.SourceSetOptions().GetSourceOptions();
  TDestOptions& dest = FSession.DestSetOptions().GetDestOptions();
  FSourceSetController->SetOptions(&FSession.SourceSetOptions());
  FDestSetController->SetOptions(&FSession.DestSetOptions());
  // The target controller also reads the source set options.
  FDestSetController->SetSourceSetOptions(&FSession.SourceSetOptions());
  FItemMapController->SetOptions(&FSession.ItemMapOptions());
  FFieldMapController->SetSourceOptions(&source);
  FFieldMapController->SetDestOptions(&dest);
  FPreviewController->SetSourceOptions(&source);
  FPreviewController->SetDestOptions(&dest);
  FRowsSelectController->SetOptions(&FSession.RowsSelectOptions());
  FExecuteController->SetSession(&FSession);
  FMiscController->SetOptions(&FSession.MiscOptions());
}

void TConvertSessionViewConfiguration::InitControllers() {
  FSourceSetController->Init(FUIPackage.SourceAreaPackage());
  FDestSetController->Init(FUIPackage.DestAreaPackage());
  FItemMapController->Init(FUIPackage.ItemMapPackage());
  FFieldMapController->Init(FUIPackage.FieldMapPackage());
  FPreviewController->Init(FUIPackage.PreviewPackage());
  FRowsSelectController->Init(FUIPackage.RowsSelectPackage());
  FExecuteController->Init(FUIPackage.ExecutePackage());
  FMiscController->Init(FUIPackage.MiscPackage());
}

bool TConvertSessionViewConfiguration::Run() {
  return FExecuteController->Run();
}

void TConvertSessionViewConfiguration::Stop() {
  FExecuteController->Stop();
}

void TConvertSessionViewConfiguration::View() {
  FDestSetController->View();
}

void TConvertSessionViewConfiguration::SourceChanged(QObject* /*sender*/) {
  FDestSetController->SourceChanged();
  FItemMapController->SourceChanged();
  FFieldMapController->SourceChanged();
  FPreviewController->SourceChanged();
}

void TConvertSessionViewConfiguration::DestChanged(QObject* /*sender*/) {
  FItemMapController->DestChanged();
  FFieldMapController->DestChanged();
}

void TConvertSessionViewConfiguration::FieldMapChanged(QObject* /*sender*/) {
  FPreviewController->FieldMapChanged();
}

}  // namespace lumbrix::ui
