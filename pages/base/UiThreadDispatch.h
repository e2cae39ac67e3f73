#pragma once
// Hands work from the page threads to the UI thread: a message-only window created on the UI
// thread runs each posted piece of work when that thread's message loop dispatches it.
#include <functional>

// Creates the window on the calling thread, once per process; the thread must be the UI thread.
void UiDispatchInit();
// Queues the work for the UI thread; false (and the work dropped) when there is no window.
bool UiDispatchPost(std::function<void()> work);
