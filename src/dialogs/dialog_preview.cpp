/*
 * Counts updates and sends the configured message once: with afterFrames at 2, on the third
 * update.
 */
#include "dialogs/dialog_preview.h"

#include "core/bus/msg_facade.h"
#include "platform/core/fields.h"

void DialogPreview::readFields(sl::FieldReader& r) {
  r.field("message", message, {0, 1000});
  r.field("afterFrames", afterFrames, {0, 10000});
}

void DialogPreview::update() {
  if (frames_++ != afterFrames) return;
  MsgFacade::sendMsg(static_cast<MsgFacade::MsgType>(message));
}
