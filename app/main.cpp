#include "platform/base/RunLoop.h"

// Starts the application's run loop and leaves it once the queued start-up work is done.
int main() {
    auto& loop = base::RunLoop::main();
    loop.postDelayed(0, [&loop] { loop.quit(); });
    loop.run();
    return 0;
}
