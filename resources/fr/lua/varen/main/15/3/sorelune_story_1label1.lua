-- varen: main/15/3/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Il imprime une page rien que pour\nmoi. Pas de nouvelles. Mon nom." },
}, function() EndScript("label1", 0, story.flag) end)
