// The process-wide message bus between screens that hold no references to each
// other: a sender names a message type with an optional body and callback, and
// every registered receiver sees it, most recently registered first.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

class MsgMediator;

class MsgFacade {
 public:
  // Values are fixed (they travel in designer data and logs); 17, 18 and 38 are unused.
  enum class MsgType : int32_t {
    ShowMainMenu = 0,
    ShowSelectMatch = 1,
    ShowSelectLevel = 2,
    ShowPauseDlg = 3,
    ShowRaceOverDlg = 4,
    ShowRatingDlg = 5,
    ShowGarage = 6,
    BackToGarage = 7,
    RestartGame = 8,
    ShowMaintainDlg = 9,
    ShowMaintainTimerDlg = 10,
    HideMaintainTimerDlg = 11,
    ShowMissionDlg = 12,
    ShowShopDlg = 13,
    UpdateNums = 14,
    UpdateCurCar = 15,
    Show7DayDlg = 16,
    ShowLoginRewardDlg = 19,
    HideLoginRewardDlg = 20,
    ShowUpgradeCar = 21,
    ShowFreeCoinDlg = 22,
    HideFreeCoinDlg = 23,
    ShowInnerShop = 24,
    ShowBuyCarTip = 25,
    ShowGuideScene = 26,
    ShowSettingDlg = 27,
    ShowRankDlg = 28,
    HideRankDlg = 29,
    ShowChangeNameDlg = 30,
    GetFreeRepairSuccess = 31,
    ShowWaitMask = 32,
    HideWaitMask = 33,
    ShowNoticeDlg = 34,
    UpdateNewMissionRewardTip = 35,
    HideCDKeyDlg = 36,
    MissionDlgScrollToReward = 37,
    ShowCarSaleDlg = 39,
    GetFreeMoneySuccess = 40,
    OnBack = 41,
    GetFreeColorSuccess = 42,
    GetFreeTrialCarSuccess = 43,
    RaceNow = 44,
    ShowDriverInfo = 45,  // the driver profile opens (it has no garage reference)
    ShowCDKeyDlg = 46,    // the gift-code dialog opens
  };

  // The body: empty, or the one value its message type documents (a boxed int,
  // a string, an enumeration value). Receivers read it with std::any_cast.
  using Body = std::any;
  using Action = std::function<void()>;

  // Appends the receiver unless it is already registered.
  static void registorMediator(MsgMediator* mediator);
  // Removes the receiver if present. Safe during a broadcast: a receiver removed
  // before the walk reaches it is not called in that broadcast.
  static void removeMediator(MsgMediator* mediator);
  // Delivers synchronously to every receiver, last registered first. The bus
  // never calls `action`; a receiver that accepts one passes it on.
  static void sendMsg(MsgType msgId, const Body& body = {}, const Action& action = {});

  static bool isRegistered(const MsgMediator* mediator);
  static int mediatorCount();

 private:
  static void compact();

  // Registration order. During a broadcast removed entries become null and are
  // dropped once the outermost broadcast ends, so positions never shift under a walk.
  static std::vector<MsgMediator*> mediators;
  static int sendDepth;
};

// A receiver of bus messages. A receiver that goes away while still registered
// removes itself, so the bus never holds a dangling entry.
class MsgMediator {
 public:
  MsgMediator() = default;
  MsgMediator(const MsgMediator&) = delete;
  MsgMediator& operator=(const MsgMediator&) = delete;
  virtual ~MsgMediator() { MsgFacade::removeMediator(this); }

  virtual void handleMsg(MsgFacade::MsgType msgId, const MsgFacade::Body& body,
                         const MsgFacade::Action& action) = 0;
};
