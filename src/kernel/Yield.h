#pragma once
// Long loops call a yield function where the window must stay live; the application's yield processes
// pending events, tests inject their own to act in the middle of a run.

#include <functional>

using YieldFunction = std::function<void()>;
