// The message bus: delivery order, registration rules and receivers that change
// the list while a message is being delivered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/bus/msg_facade.h"

namespace {

using MsgType = MsgFacade::MsgType;

// Records what it saw into a shared log and runs an optional reaction.
class Recorder : public MsgMediator {
 public:
  // The log is kept by reference, so it has to outlive the recorder.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  std::function<void(MsgType)> react;
  void handleMsg(MsgType id, const MsgFacade::Body&, const MsgFacade::Action&) override {
    // The entry is written before the reaction runs, so messages sent from within a reaction
    // appear after it in the log.
    log_.push_back(name_ + std::to_string(static_cast<int>(id)));
    if (react) react(id);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

struct Bus : testing::Test {
  std::vector<std::string> log;
  // The log is declared before the recorders so that it exists when they bind to it and is
  // destroyed after them.
  Recorder a{"A", log}, b{"B", log}, c{"C", log};
  void SetUp() override {
    MsgFacade::registorMediator(&a);
    MsgFacade::registorMediator(&b);
    MsgFacade::registorMediator(&c);
  }
  void TearDown() override {
    for (auto* m : {&a, &b, &c}) MsgFacade::removeMediator(m);
    // The list of receivers is shared by the whole process, so a leftover registration would reach
    // into the next test.
    EXPECT_EQ(MsgFacade::mediatorCount(), 0);
  }
  using V = std::vector<std::string>;
};

TEST_F(Bus, LastRegisteredHearsFirstAndTwiceRegisteredHearsOnce) {
  MsgFacade::registorMediator(&a);
  MsgFacade::sendMsg(MsgType::UpdateNums);
  // Registering A again neither adds a second entry nor moves it to the front; otherwise A14 would
  // appear twice or come first.
  EXPECT_EQ(log, (V{"C14", "B14", "A14"}));
  EXPECT_EQ(MsgFacade::mediatorCount(), 3);
}

TEST_F(Bus, ReceiverRemovingItselfDoesNotStopTheOthers) {
  b.react = [&](MsgType) { MsgFacade::removeMediator(&b); };
  MsgFacade::sendMsg(MsgType::BackToGarage);
  MsgFacade::sendMsg(MsgType::UpdateNums);
  EXPECT_EQ(log, (V{"C7", "B7", "A7", "C14", "A14"}));
}

TEST_F(Bus, ReceiverRemovedByAnotherBeforeItsTurnIsNotCalled) {
  // C was registered last and so hears first, which lets it remove A while A is still waiting for
  // its turn.
  c.react = [&](MsgType) { MsgFacade::removeMediator(&a); };
  MsgFacade::sendMsg(MsgType::OnBack);
  EXPECT_EQ(log, (V{"C41", "B41"}));
  EXPECT_FALSE(MsgFacade::isRegistered(&a));
}

TEST_F(Bus, ReceiverRegisteredDuringDeliveryHearsOnlyLaterMessages) {
  std::vector<std::string> lateLog;
  Recorder late{"L", lateLog};
  b.react = [&](MsgType) { MsgFacade::registorMediator(&late); };
  MsgFacade::sendMsg(MsgType::ShowGarage);
  EXPECT_TRUE(lateLog.empty());
  b.react = nullptr;
  MsgFacade::sendMsg(MsgType::RaceNow);
  // The late receiver missed message 6, during which it was registered, and hears 44.
  EXPECT_EQ(lateLog, (V{"L44"}));
  EXPECT_EQ(log, (V{"C6", "B6", "A6", "C44", "B44", "A44"}));
  MsgFacade::removeMediator(&late);
}

TEST_F(Bus, NestedSendFinishesBeforeTheOuterGoesOnAndBodyArrivesUntouched) {
  int body = -1;
  bool actionPassed = false;
  c.react = [&](MsgType id) {
    if (id == MsgType::ShowBuyCarTip) {
      MsgFacade::removeMediator(&c);
      MsgFacade::sendMsg(MsgType::UpdateNums);
    }
  };
  struct BodyReader : MsgMediator {
    int* out;
    bool* action;
    void handleMsg(MsgType id, const MsgFacade::Body& body, const MsgFacade::Action& act) override {
      // The nested message also reaches this reader but carries no body or action; without this
      // check it would overwrite the recorded action flag.
      if (id != MsgType::ShowBuyCarTip) return;
      // The pointer form of any_cast gives null on a type mismatch instead of throwing.
      if (auto* v = std::any_cast<int>(&body)) *out = *v;
      *action = static_cast<bool>(act);
    }
  } reader;
  reader.out = &body;
  reader.action = &actionPassed;
  MsgFacade::registorMediator(&reader);
  MsgFacade::sendMsg(MsgType::ShowBuyCarTip, 3, [] {});
  EXPECT_EQ(body, 3);
  EXPECT_TRUE(actionPassed);
  // C logs 25, leaves the bus and sends 14, which B and A receive in full before the outer message
  // gets to them. C has no entry for 14 because it had already removed itself.
  EXPECT_EQ(log, (V{"C25", "B14", "A14", "B25", "A25"}));
}

TEST(BusLifetime, DestroyedReceiverLeavesTheBus) {
  std::vector<std::string> log;
  {
    Recorder gone{"G", log};
    MsgFacade::registorMediator(&gone);
  }
  // The receiver went out of scope without an explicit removal, so its destructor must have
  // unregistered it; otherwise this send would call a dead object.
  MsgFacade::sendMsg(MsgType::UpdateNums);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(MsgFacade::mediatorCount(), 0);
  MsgFacade::removeMediator(nullptr);  // absent: nothing happens
}

}  // namespace
