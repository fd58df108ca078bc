[KeepTags]
0 =BODY
1 =HTML
[RemoveTags]
0 =FONT
; note
[EmptyTags]
0 = TD 
