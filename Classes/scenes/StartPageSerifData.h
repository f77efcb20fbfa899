// One start-page line: the speech bubble's text, its slide from start to end, its link and the period in
// which it may be shown. A node used as a plain record: the start page holds one by value, and copying it
// copies the fields only (never the reference count).
#pragma once

#include <string>

#include "core/TimeUtils.h"
#include "korrin2d/scene/Node.h"

class StartPageSerifData : public korrin2d::Node {
public:
    StartPageSerifData() = default;
    StartPageSerifData(const StartPageSerifData& other) : korrin2d::Node() { copy(this, &other); }
    StartPageSerifData& operator=(const StartPageSerifData& other) {
        copy(this, &other);
        return *this;
    }
    ~StartPageSerifData() override = default;

    // A new, empty record, retained by the caller (release it).
    static StartPageSerifData* create();
    // A new record (retained, never null) from one TAB-separated line; fewer than six fields give an
    // empty record.
    static StartPageSerifData* parse(const std::string& line);
    // Copies every field of src into dst.
    static void copy(StartPageSerifData* dst, const StartPageSerifData* src);

    // Whether the line may be shown at `now` (both bounds inclusive; a year below 1 is no bound).
    bool isEnableSerif(const __time_st& now) const;
    std::string toString() const;

    const char* getClassName() const override { return "StartPageSerifData"; }

    int type = 0;
    int startX = 0;
    int startY = 0;
    int endX = 0;
    int endY = 0;
    float moveTime = 0.0f;
    __time_st beginTime;
    __time_st endTime;
    std::string text;
    std::string link;
};
