/*
 * Routes one command to the slot's current state in two steps: the range of the id picks the ad
 * family, and a dynamic_cast checks that the state belongs to it. Only then does a switch on the
 * exact id call the handler, with just the command fields that handler takes. The range tests rely
 * on each family's ids being consecutive, so a new command needs a place inside its family's range
 * as well as a case in the switch.
 */
#include "ad/AdDispatcher.h"

#include "ad/AdStates.h"

namespace Ad {

void Dispatcher::dispatch(const Command& c) {
    // Fetched anew for each command, so a state change between two commands is seen by the second.
    Tools::State* current = currentState();
    if (c.id >= InitializedBannerCommand && c.id <= HideBannerCommand) {
        // The cast is also null when there is no current state, so such a slot ignores the
        // command. The other families rely on the same rule.
        auto* s = dynamic_cast<State::BannerState*>(current);
        if (s == nullptr) {
            return;
        }
        switch (c.id) {
            case InitializedBannerCommand:
                s->onInitialized(c.ok, c.code);
                break;
            case LoadBannerCommand:
                s->load();
                break;
            case LoadedBannerCommand:
                s->onLoaded(c.ok, c.code);
                break;
            case UpdateBannerStatusCommand:
                s->onUpdateStatus(c.ok, c.code);
                break;
            case ShowBannerCommand:
                s->show();
                break;
            case HideBannerCommand:
                s->hide();
                break;
        }
    } else if (c.id >= InitializedInterstitialCommand && c.id <= ClosedInterstitialCommand) {
        auto* s = dynamic_cast<State::InterstitialState*>(current);
        if (s == nullptr) {
            return;
        }
        switch (c.id) {
            case InitializedInterstitialCommand:
                s->onInitialized(c.ok, c.code);
                break;
            case LoadInterstitialCommand:
                s->load();
                break;
            case LoadedInterstitialCommand:
                s->onLoaded(c.ok, c.code);
                break;
            case UpdateInterstitialStatusCommand:
                s->onUpdateStatus(c.ok, c.code);
                break;
            case ShowInterstitialCommand:
                // The handler and its data travel inside the command, so the requester need not be
                // known here.
                s->show(c.closedHandler, c.handlerData);
                break;
            case HideInterstitialCommand:
                s->hide();
                break;
            case ClosedInterstitialCommand:
                // A close report carries no result or code, unlike the other reports.
                s->onClosed();
                break;
        }
    } else if (c.id >= InitializedRewardedVideoCommand && c.id <= ClosedRewardedVideoCommand) {
        auto* s = dynamic_cast<State::RewardedVideoState*>(current);
        if (s == nullptr) {
            return;
        }
        switch (c.id) {
            case InitializedRewardedVideoCommand:
                s->onInitialized(c.ok, c.code);
                break;
            case LoadRewardedVideoCommand:
                s->load();
                break;
            case LoadedRewardedVideoCommand:
                s->onLoaded(c.ok, c.code);
                break;
            case UpdateRewardedVideoStatusCommand:
                s->onUpdateStatus(c.ok, c.code);
                break;
            case ShowRewardedVideoCommand:
                // One handlerData accompanies both handlers.
                s->show(c.shownHandler, c.closedHandler, c.handlerData);
                break;
            case ShownRewardedVideoCommand:
                s->onShown(c.ok, c.code);
                break;
            case ClosedRewardedVideoCommand:
                s->onClosed();
                break;
        }
    } else if (c.id == TimerCommand) {
        // Casting to the common AdState lets one timer command serve banner, interstitial and
        // rewarded video slots alike.
        auto* s = dynamic_cast<State::AdState*>(current);
        if (s != nullptr) {
            s->onTimer(c.timerValue);
        }
    }
}

}  // namespace Ad
