-- varen: main/15/1/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png", "Story/sorelune_chara_varen.png")
storyLines({
    { "Varen", "La fête du port. Il me propose\nde marcher avec lui." },
}, function() EndScript("label1", 0, story.flag) end)
