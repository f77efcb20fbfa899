-- varen: main/2/4/sorelune_story_3label1 (de)
storyLines({
    { "", "Am Morgen sind die Seiten trocken,\nund mein Herz schlägt etwas schneller." },
}, function() EndScript("label1", 0, story.flag) end)
