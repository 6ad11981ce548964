#pragma once

// For runs whose frames must repeat exactly (the player's --gi-sync): waits
// until the lighting kit's solve in flight, if any, has finished, so the
// next frame's GI update commits it. Nothing happens while the GI module has
// no update manager. Main thread.
void WaitForPendingGIUpdate();
