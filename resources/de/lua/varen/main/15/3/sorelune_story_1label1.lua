-- varen: main/15/3/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Er druckt eine Seite nur für mich.\nKeine Nachrichten. Nur mein Name." },
}, function() EndScript("label1", 0, story.flag) end)
