-- Set-up shared by every scene file of the sample stories. It defines globals only: it runs before the
-- player's natives exist on the first story, so nothing here may call them at load time.
--
-- A scene file calls storyBackground / storyLines / storyChoice; the player calls storySetupEx once per
-- story, forceTouchBegan on every touch and messageAnimationEnd when a message is completely shown.

STORY_DESIGN_WIDTH = 640
STORY_WINDOW_TAG = 20
STORY_NAME_TAG = 21
STORY_CONTENT_TAG = 10000

-- Called by the player on entering: keeps what the scene files need and builds the message window.
function storySetupEx(layer, lastName, firstName, lovePoint, flag, language)
    story = {
        layer = layer,
        lastName = lastName,
        firstName = firstName,
        love = tonumber(lovePoint) or 0,
        flag = flag or "",
        language = language,
        lines = {},
        index = 0,
        typing = false,
        choosing = false,
        finish = nil,
    }
    local window = korrin2d.Sprite("Story/sorelune_window.png") or korrin2d.LayerColor(0, 0, 0, 160, 600, 220)
    window:setAnchorPoint(0, 0)
    window:setPosition(20, 40)
    layer:addChild(window, 100, STORY_WINDOW_TAG)
    local plate = korrin2d.Label("", "", 26)
    plate:setAnchorPoint(0, 0)
    plate:setPosition(24, 228)
    window:addChild(plate, 1, STORY_NAME_TAG)
    story.window = window
    story.plate = plate
    return STORY_DESIGN_WIDTH
end

-- The node the scene file builds its pictures in (the player removes it when the next file starts).
function storyContent()
    local content = story.layer:getChildByTag(STORY_CONTENT_TAG)
    if content == nil then
        content = korrin2d.Node()
        story.layer:addChild(content, 10, STORY_CONTENT_TAG)
    end
    return content
end

function storyBackground(picture, character)
    local content = storyContent()
    local w, h = korrin2d.Director.getWinSize()
    local background = korrin2d.Sprite(picture)
    if background then
        background:setPosition(w / 2, h / 2)
        content:addChild(background, 0)
    end
    if character then
        local figure = korrin2d.Sprite(character)
        if figure then
            figure:setPosition(w / 2, h / 2 + 80)
            content:addChild(figure, 1)
        end
    end
end

-- Lines are { speaker, text [, voice = file] }; "{first}" in a text becomes the player's first name.
-- After the last line, `finish` runs (it makes the scene's EndScript call).
function storyLines(lines, finish)
    story.lines = lines
    story.index = 0
    story.finish = finish
    story.typing = false
    storyNextLine()
end

function storyNextLine()
    story.index = story.index + 1
    local line = story.lines[story.index]
    if line == nil then
        local finish = story.finish
        story.finish = nil
        if finish then
            finish()
        end
        return
    end
    story.plate:setString(line[1] or "")
    if line.voice then
        PlaySound(line.voice)
    end
    local text = string.gsub(line[2], "{first}", story.firstName)
    story.typing = true
    MessageAnimationStart(STORY_WINDOW_TAG, text, 24, 200, 255, 255, 255)
end

-- Offers answers { { text, function }, ... } as buttons; taking one runs its function.
function storyChoice(answers)
    story.choosing = true
    local items = {}
    for i, answer in ipairs(answers) do
        local action = answer[2]
        local item = korrin2d.MenuItemSprite("Story/sorelune_choice.png", "Story/sorelune_choice.png",
            function(taken)
                if not story.choosing then
                    return
                end
                story.choosing = false
                action()
            end)
        if item then
            local w, h = item:getContentSize()
            local label = korrin2d.Label(answer[1], "", 26)
            label:setPosition(w / 2, h / 2)
            label:setColor(90, 40, 60)
            item:addChild(label)
            item:setPosition(0, 160 - (i - 1) * 120)
            items[#items + 1] = item
        end
    end
    if #items > 0 then
        storyContent():addChild(korrin2d.Menu(items), 20)
    end
end

function forceTouchBegan(x, y)
    if story == nil or story.choosing then
        return
    end
    if story.typing then
        MessageAnimationSkip(STORY_WINDOW_TAG)
    else
        storyNextLine()
    end
end

function messageAnimationEnd()
    if story then
        story.typing = false
    end
end
