// The two local notifications the system keeps scheduled through the activity, each under its tag;
// scheduling a tag cancels its pending notification first, so at most one of each is pending:
//   "push_app_return"      three days after the player last opened or resumed the app, one of five lines
//                          of the partner chosen at random;
//   "push_event_recovery"  21:00 of the calendar day after the allowance was last spent (the synchronised
//                          clock), telling that the hearts have been refilled.
// The texts pass through the localisation table. Main thread only.
#pragma once

#include <ctime>
#include <string>

constexpr const char* kLocalPushAppReturnTag = "push_app_return";
constexpr const char* kLocalPushRecoveryTag = "push_event_recovery";
constexpr int kLocalPushAppReturnDelay = 259200;  // 3 days
constexpr int kLocalPushRecoveryHour = 21;

// Schedules the return reminder again: at launch, on every return to the foreground and at the splash.
void updateLocalPush();
// Schedules the refill reminder again: when a story's cost is taken from the allowance.
void updateLocalPushForRecovery();
// Does nothing.
void updateLocalPushEventNotJoin();

// The seconds from `now` (the synchronised local wall clock, as TimeManager::getTime gives it) to 21:00:00
// of the next calendar day: between 21 and 45 hours.
int localPushRecoveryDelay(const std::tm& now);
