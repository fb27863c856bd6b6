#include "game/world.h"

void RunWorldStep(const WorldKeys& keys, uint32_t* dest) {
    DrawPlatforms(platformTile, dest);
    // Bubbles go first, so the player is drawn over a bubble just launched.
    for (TBubble& bubble : bubbles) {
        UpdateBubble(bubble);
        DrawBubble(bubble, bubbleImage, popImage, trappedBubbleImage, dest);
    }
    UpdatePlayer(player);
    DrawPlayer(player, playerImages[player.frame], dest);
    // The player tested contact against the enemies' positions of the previous frame.
    for (TEnemy& enemy : enemies) {
        UpdateEnemy(enemy);
        DrawEnemy(enemy, enemyImages[enemy.frame], dest);
    }
    DrawCornerPicture(cornerPicture, dest);

    // The keys take effect in the next step's updates. Left wins over right.
    player.walkDir = keys.left ? -1 : (keys.right ? 1 : 0);
    UpdateFireControl(keys.fire);
    if (keys.jump)
        StartJump();
}
