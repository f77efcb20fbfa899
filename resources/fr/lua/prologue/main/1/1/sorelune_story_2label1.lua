-- prologue: main/1/1/sorelune_story_2label1 (fr)
storyBackground("Story/sorelune_bg_harbour.png")
storyLines({
    { "???", "Attention, la corde est mouillée.\nVous avez failli prendre un bain." },
    { "", "Un grand type aux doigts tachés\nd'encre rattrape ma valise,\npuis disparaît sans un merci." },
}, function() EndScript("label1", 0, story.flag) end)
