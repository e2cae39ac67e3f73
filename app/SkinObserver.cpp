/*
 * Wraps the shared skin observer in free functions that ignore a null observer, so callers can
 * pass on a pointer without testing it.
 */
#include "SkinObserver.h"

SkinObserver* GetSkinObserver() {
    static SkinObserver* observer = new SkinObserver();  // lives to the end of the process
    return observer;
}

void SkinObserverAddReceiver(SkinObserver* observer, ReceiverImplBase<int, SkinChangedParam>* receiver) {
    if (observer) observer->AddReceiver(receiver);
}

void SkinObserverBroadcast(SkinObserver* observer, SkinChangedParam param) {
    if (observer) observer->Broadcast(std::move(param));
}
