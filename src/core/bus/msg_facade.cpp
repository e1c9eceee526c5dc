#include "core/bus/msg_facade.h"

#include <algorithm>

std::vector<MsgMediator*> MsgFacade::mediators;
int MsgFacade::sendDepth = 0;

void MsgFacade::registorMediator(MsgMediator* mediator) {
  if (!mediator || isRegistered(mediator)) return;
  mediators.push_back(mediator);
}

void MsgFacade::removeMediator(MsgMediator* mediator) {
  auto it = std::find(mediators.begin(), mediators.end(), mediator);
  if (it == mediators.end() || !mediator) return;
  if (sendDepth > 0)
    *it = nullptr;  // the walk in progress skips it and drops the slot
  else
    mediators.erase(it);
}

bool MsgFacade::isRegistered(const MsgMediator* mediator) {
  return mediator && std::find(mediators.begin(), mediators.end(), mediator) != mediators.end();
}

int MsgFacade::mediatorCount() {
  return static_cast<int>(std::count_if(mediators.begin(), mediators.end(), [](auto* m) { return m; }));
}

void MsgFacade::sendMsg(MsgType msgId, const Body& body, const Action& action) {
  // A receiver that throws must not leave the bus believing it is mid-broadcast.
  struct Depth {
    Depth() { ++sendDepth; }
    ~Depth() {
      if (--sendDepth == 0) compact();
    }
  } depth;
  // Walk by position from the end: receivers registered meanwhile land behind
  // the walk and wait for the next message; nested sends finish before we go on.
  for (size_t i = mediators.size(); i-- > 0;) {
    if (i >= mediators.size()) continue;
    if (MsgMediator* m = mediators[i]) m->handleMsg(msgId, body, action);
  }
}

void MsgFacade::compact() { std::erase(mediators, nullptr); }
