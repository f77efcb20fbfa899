-- prologue: main/1/1/sorelune_story_1label1 (de)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "", "Die Fähre stößt sanft an den Steg.\nSalzige Luft, Möwen und eine\nStadt, die ich noch nie gesehen habe." },
    { "", "Neue Arbeit, ein Zimmer über\nder Bäckerei. Ein Neuanfang,\n{first}." },
}, function() EndScript("label1", 0, story.flag) end)
