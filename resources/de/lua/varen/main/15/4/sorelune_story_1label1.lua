-- varen: main/15/4/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Ich trage sie in der Tasche, und\ndie Tinte färbt meine Finger." },
}, function() EndScript("label1", 0, story.flag) end)
