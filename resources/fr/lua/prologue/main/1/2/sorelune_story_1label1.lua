-- prologue: main/1/2/sorelune_story_1label1 (fr)
storyBackground("Story/sorelune_bg_night.png")
storyLines({
    { "", "Ce soir-là, le phare clignote\nau-dessus des toits, lent et patient." },
    { "", "Quelque part dans cette ville vit\nl'inconnu aux mains tachées d'encre.\nJe m'endors en pensant à lui." },
}, function() EndScript("label1", 0, story.flag) end)
