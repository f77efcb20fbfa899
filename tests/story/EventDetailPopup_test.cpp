/*
 * Opens the event popup in a simulated game world, taps its pictures as a player would, and checks
 * what is drawn, what the listener hears and that the popup is gone afterwards. The layout depends
 * on two inputs: with a listener the popup offers a way to the event, without one it shows the
 * event period, and a header type other than none moves the frame down. The selected event comes
 * from the state that EventUtils keeps, so a test that needs a certain event sets it before
 * opening.
 */
#include "story/EventDetailPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryWorld.h"
#include "korrin2d/scene/Label.h"
#include "story/EventUtils.h"

namespace {

// Records callbacks in order, so comparing the whole vector also catches a repeated call or the
// wrong one. It is a local in each test and dies before the fixture's world, so those tests close
// the popup before they return.
class Listener : public EventDetailPopupListener {
public:
    void onBtnClickToEvent() override { calls.push_back("to event"); }
    void onBtnCloseEvent() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

class EventDetailPopupTest : public ::testing::Test {
protected:
    // Opens the popup and waits for its content.
    EventDetailPopup* open(EventDetailPopupListener* listener, _e_event_detail_popup_header_type_ header) {
        EventDetailPopup* popup = EventDetailPopup::create();
        EXPECT_NE(popup, nullptr);
        popup->setListener(listener);
        popup->setHeaderType(header);
        popup->show();
        // The content is looked up in the scene tree, so time has to pass before a test searches
        // for pictures or labels.
        world.harness.runFor(0.3);
        return popup;
    }
    korrin2d::Node* picture(const char* file) { return world.harness.findSprite(file); }

    StoryWorld world{true};
};

}  // namespace

TEST_F(EventDetailPopupTest, WithAListenerTheEventPictureAndButtonLeadToTheEvent) {
    Listener listener;
    EventDetailPopup* popup = open(&listener, EVENT_DETAIL_POPUP_HEADER_NEW_EVENT);
    EXPECT_EQ(popup->frameHeight, 624);
    // A header takes room above the frame, so the frame sits 50 below the middle of the window;
    // without a header it is exactly centred.
    EXPECT_FLOAT_EQ(popup->frame->getPositionY(), popup->winSize.height / 2 - 50);

    korrin2d::Node* header = picture("Title/EventDetail/sorelune_new_event.png");
    ASSERT_NE(header, nullptr) << world.harness.dumpTree();
    EXPECT_FLOAT_EQ(header->getPositionX(), 282);
    // Half the header's own height is added to the frame height of 624: a picture 100 high would
    // be placed at 674.
    EXPECT_FLOAT_EQ(header->getPositionY(), 624 + header->getContentSize().height / 2);
    EXPECT_EQ(picture("Title/EventDetail/sorelune_event_open.png"), nullptr);
    EXPECT_EQ(world.harness.findLabelContaining("1 / 31"), nullptr);

    korrin2d::Node* eventPicture = picture("Title/EventDetail/sorelune_event_0.png");
    ASSERT_NE(eventPicture, nullptr);
    ASSERT_NE(picture("Title/EventDetail/sorelune_btn_eventpage.png"), nullptr);
    ASSERT_TRUE(world.harness.tap(eventPicture));
    // The tap is followed by one step before the popup is expected to have left the tree; the
    // popup pointer must not be used after this.
    world.harness.step();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"to event"});
    EXPECT_EQ(world.harness.find<EventDetailPopup>(), nullptr);

    open(&listener, EVENT_DETAIL_POPUP_HEADER_EVENT_OPEN);
    ASSERT_NE(picture("Title/EventDetail/sorelune_event_open.png"), nullptr);
    ASSERT_TRUE(world.harness.tap(picture("Title/EventDetail/sorelune_btn_eventpage.png")));
    world.harness.step();
    // The same listener serves both popups, so the second entry comes from the button and the
    // first from the picture.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"to event", "to event"}));
    EXPECT_EQ(world.harness.find<EventDetailPopup>(), nullptr);
}

TEST_F(EventDetailPopupTest, WithoutAListenerItShowsThePeriodOfTheSelectedEvent) {
    // Must come before open(): event 2001 has index 1, which is the number in the picture name
    // expected below.
    EventUtils::setEventId(EVENT_ID_2001);
    EventDetailPopup* popup = open(nullptr, EVENT_DETAIL_POPUP_HEADER_NONE);
    EXPECT_FLOAT_EQ(popup->frame->getPositionY(), popup->winSize.height / 2);
    EXPECT_EQ(picture("Title/EventDetail/sorelune_new_event.png"), nullptr);
    EXPECT_EQ(picture("Title/EventDetail/sorelune_btn_eventpage.png"), nullptr);
    ASSERT_NE(picture("Title/EventDetail/sorelune_event_1.png"), nullptr);

    korrin2d::Label* period = world.harness.findLabel("Event period: until 1 / 31");
    ASSERT_NE(period, nullptr) << world.harness.dumpTree();
    EXPECT_FLOAT_EQ(period->getPositionX(), 282);
    EXPECT_FLOAT_EQ(period->getPositionY(), 40);
    EXPECT_EQ(period->getColor(), korrin2d::Color3B(102, 51, 51));

    // Closing without a listener only closes.
    ASSERT_TRUE(world.harness.tap(picture("Common/sorelune_btn_x_close.png")));
    world.harness.step();
    EXPECT_EQ(world.harness.find<EventDetailPopup>(), nullptr);
}

TEST_F(EventDetailPopupTest, AnEventWithoutDataShowsTheMainRoute) {
    EventUtils::setEventId(EVENT_ID_2010);
    open(nullptr, EVENT_DETAIL_POPUP_HEADER_NONE);
    EXPECT_NE(picture("Title/EventDetail/sorelune_event_0.png"), nullptr);
    // No end date is known for 2010, so nothing follows "until ".
    EXPECT_NE(world.harness.findLabel("Event period: until "), nullptr) << world.harness.dumpTree();
}

TEST_F(EventDetailPopupTest, CloseButtonReportsAndCloses) {
    Listener listener;
    open(&listener, EVENT_DETAIL_POPUP_HEADER_NONE);
    ASSERT_TRUE(world.harness.tap(picture("Common/sorelune_btn_x_close.png")));
    world.harness.step();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(world.harness.find<EventDetailPopup>(), nullptr);
}
